// Input: the router that turns display events into mouse and keyboard messages,
// capture, key state, leave tracking, keyboard translation, focus and activation,
// and the modal loop the system's move, size and menu modes run on.
//
// Routing happens one event at a time, when PeekMessage finds no input message for
// its filter (Message.cpp), so the hit test, the capture and the activation an event
// meets are those the messages before it left behind, as on the system we stand in
// for. What each event becomes is written down in WinUser.h ("Mouse and keyboard
// input"); the decisions that are ours:
// - WM_SETCURSOR carries the client form of the mouse message in its high word
//   (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...), whatever the hit code.
// - WM_MOUSELEAVE / WM_NCMOUSELEAVE are posted when the routed mouse leaves the
//   tracked window or the tracked kind of area; with capture the window and area
//   come from the geometry (WindowFromPoint, client rectangle) since no hit test
//   runs. One window is tracked at a time; TME_HOVER is not supported (no
//   WM_MOUSEHOVER).
// - Scan codes are not modelled (bits 16..23 of the key data are 0).
#include "platform/win/Internal.h"
#include "platform/win/WinNls.h"
#include "platform/win/WinImm.h"
#include "platform/win/WinSystem.h"

#include <algorithm>

namespace win {

using namespace detail;

namespace {

int ButtonVk(display::TMouseButton b)
{
    switch (b) {
    case display::TMouseButton::Right: return VK_RBUTTON;
    case display::TMouseButton::Middle: return VK_MBUTTON;
    default: return VK_LBUTTON;
    }
}

UINT ButtonIndex(display::TMouseButton b)
{
    return b == display::TMouseButton::Right ? 1 : b == display::TMouseButton::Middle ? 2 : 0;
}

// WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN; +1 up, +2 double click.
constexpr UINT DownMessage[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};

UINT ToNonClient(UINT clientMsg)
{
    return clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

int GenericKey(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

// The side a generic key stands for when the display names no side.
int LeftKey(int vk)
{
    switch (vk) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return 0;
    }
}

bool ExtendedKey(int vk)
{
    switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
    case VK_NUMLOCK: case VK_LWIN: case VK_RWIN: case VK_APPS: return true;
    default: return false;
    }
}

bool Toggles(int vk)
{
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
}

MSG InputMsg(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, uint64_t time, POINT pt)
{
    MSG m;
    m.hwnd = h;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(time);
    m.pt = pt;
    return m;
}

// The window a mouse event goes to without capture, after HTTRANSPARENT answers;
// fromTop: the top-level window the display delivered the event to.
HWND HitWindow(POINT pt, int& hit, HWND fromTop = nullptr)
{
    std::vector<HWND> skip;
    hit = HTNOWHERE;
    for (HWND h = WindowFromPointSkipping(pt, nullptr, fromTop); h; h = WindowFromPointSkipping(pt, &skip, fromTop)) {
        hit = static_cast<int>(SendSys(h, WM_NCHITTEST, 0, MAKELPARAM(pt.X, pt.Y)));
        if (!Find(h)) return nullptr;
        if (hit != HTTRANSPARENT) return h;
        skip.push_back(h);
    }
    hit = HTNOWHERE;
    return nullptr;
}

// The topmost drop-down that shows and is enabled (SetWindowDropDown), else none.
HWND ShownDropDown()
{
    for (HWND t : FindOrDesktop(S().Desktop)->Children) {
        const TWnd* w = Find(t);
        if (w && w->DropDown && Visible(w) && !(w->Style & WS_DISABLED)) return t;
    }
    return nullptr;
}

bool InClientArea(HWND h, POINT screen)
{
    POINT p = screen;
    RECT c;
    return ScreenToClient(h, &p) && GetClientRect(h, &c) && rtl::PtInRect(c, p);
}

// Remembers where the mouse is and ends leave tracking when it left.
void NoteMouseOver(HWND over, int hit)
{
    auto& st = S();
    st.MouseWnd = over;
    st.MouseHit = hit;
    if (!st.TrackWnd) return;
    const bool nonClient = (st.TrackFlags & TME_NONCLIENT) != 0;
    const bool still = over == st.TrackWnd && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
    if (still) return;
    HWND gone = st.TrackWnd;
    st.TrackWnd = nullptr;
    st.TrackFlags = 0;
    if (Find(gone)) PostMessage(gone, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void RouteWheel(const display::TInputEvent& ev, POINT pt)
{
    auto& st = S();
    HWND h = Find(st.Capture) ? st.Capture : Find(st.Focus) ? st.Focus : Find(st.Active) ? st.Active : nullptr;
    if (!h) return;
    const WPARAM wParam = MAKEWPARAM(static_cast<int>(MouseKeyFlags()), static_cast<int16_t>(ev.WheelDelta));
    PostInputMessage(InputMsg(h, WM_MOUSEWHEEL, wParam, MAKELPARAM(pt.X, pt.Y), ev.Time, pt));
}

void RouteMouse(const display::TInputEvent& ev)
{
    auto& st = S();
    auto& disp = display::Current();
    const POINT pt = ev.Kind == display::TInputKind::MouseMove || ev.HasPos ? ev.Pos : disp.CursorPos();
    disp.SetCursorPos(pt);
    const uint64_t time = ev.Time ? ev.Time : GetTickCount();
    if (ev.Kind == display::TInputKind::Wheel) return RouteWheel(ev, pt);

    UINT clientMsg = WM_MOUSEMOVE;
    int button = -1;
    if (ev.Kind == display::TInputKind::MouseDown || ev.Kind == display::TInputKind::MouseUp) {
        button = static_cast<int>(ButtonIndex(ev.Button));
        const int vk = ButtonVk(ev.Button);
        if (ev.Kind == display::TInputKind::MouseDown) {
            clientMsg = DownMessage[button];
            st.Keys[vk] = static_cast<uint8_t>((st.Keys[vk] ^ 1) | 0x80);
        } else {
            clientMsg = DownMessage[button] + 1;
            st.Keys[vk] &= 0x7F;
        }
    }
    const bool down = ev.Kind == display::TInputKind::MouseDown;

    HWND h = nullptr;
    int hit = HTCLIENT;
    const bool captured = Find(st.Capture) != nullptr;
    // Held: the capture takes the event, or a drop-down one outside every window.
    bool held = captured;
    if (captured) {
        h = st.Capture;
        HWND over = WindowFromPoint(pt);
        NoteMouseOver(over, over && InClientArea(over, pt) ? HTCLIENT : HTBORDER);
    } else {
        // A real display names the window the server delivered a press to: the press
        // goes there (or to what it lets through), or nowhere when it is none of ours.
        const HWND delivered = ev.HasWindow ? reinterpret_cast<HWND>(ev.Window) : nullptr;
        const bool ours = !ev.HasWindow || IsTopLevel(Find(delivered));
        if (down && ours) {
            if (const HWND disabled = DisabledTopLevelAt(pt, delivered)) {
                // A press on a window a modal one disables goes nowhere; the modal window
                // comes forward (it may lie under the window clicked), as the system we
                // stand in for does.
                NoteMouseOver(nullptr, HTNOWHERE);
                BringModalForward(disabled);
                return;
            }
        }
        h = ours ? HitWindow(pt, hit, delivered) : nullptr;
        NoteMouseOver(h, hit);
        if (!h && ev.Kind != display::TInputKind::MouseMove) {
            // A button outside every window of the program: a drop-down that shows
            // holds the mouse there, as a menu does.
            h = ShownDropDown();
            hit = HTCLIENT;
            held = h != nullptr;
        }
        if (!h) return;
    }

    bool eat = false;
    if (down && !held) {
        TWnd* root = Root(Find(h));
        if (root && root->Handle != st.Active) {
            HWND top = root->Handle;
            const LRESULT r = SendSys(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, clientMsg));
            root = Find(top);
            if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && root && !(root->ExStyle & WS_EX_NOACTIVATE) &&
                !(root->Style & WS_DISABLED))
                Activate(top, WA_CLICKACTIVE, true);
            eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
        }
        if (!Find(h)) return;
    }

    const bool nonClient = hit != HTCLIENT;
    UINT msg = nonClient ? ToNonClient(clientMsg) : clientMsg;
    if (down) {
        auto& c = st.Click;
        TWnd* w = Find(h);
        const bool dblclks = nonClient || (w->Class->Style & CS_DBLCLKS);
        const bool second = c.Armed && c.Wnd == h && c.Button == static_cast<UINT>(button) && c.NonClient == nonClient &&
                            time >= c.Time && time - c.Time <= GetDoubleClickTime() &&
                            std::abs(pt.X - c.Pos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                            std::abs(pt.Y - c.Pos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (second && dblclks) {
            msg += 2;
            c.Armed = false;
        } else {
            c = TClick{h, static_cast<UINT>(button), nonClient, hit, time, pt, true};
        }
    }

    if (!held) {
        SendSys(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(hit, clientMsg));
        if (!Find(h)) return;
    }
    if (eat) return;
    if (nonClient) {
        PostInputMessage(InputMsg(h, msg, static_cast<WPARAM>(hit), MAKELPARAM(pt.X, pt.Y), time, pt));
    } else {
        POINT local = pt;
        ScreenToClient(h, &local);
        PostInputMessage(InputMsg(h, msg, MouseKeyFlags(), MAKELPARAM(local.X, local.Y), time, pt));
    }
}

// The server's word on the modifier and lock keys replaces what the key events that
// reached this program left: both sides and the generic key of a modifier the server
// has up are up, the left side and the generic key of one it has down are down, the
// lock keys' toggles follow. No key message is sent: the keys went to someone else.
void SyncModifiers(uint8_t mods)
{
    auto& k = S().Keys;
    struct TModKey {
        int Vk, Left, Right;
        uint8_t Bit;
    };
    static constexpr TModKey keys[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT, display::modShift},
                                       {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, display::modControl},
                                       {VK_MENU, VK_LMENU, VK_RMENU, display::modAlt}};
    for (const TModKey& m : keys) {
        const bool down = (mods & m.Bit) != 0;
        if (down == KeyDown(m.Vk)) continue;
        if (down) {
            k[m.Vk] |= 0x80;
            k[m.Left] |= 0x80;
        } else {
            k[m.Vk] &= 0x7F;
            k[m.Left] &= 0x7F;
            k[m.Right] &= 0x7F;
        }
    }
    auto toggle = [&k](int vk, bool on) { k[vk] = static_cast<uint8_t>((k[vk] & ~1) | (on ? 1 : 0)); };
    toggle(VK_CAPITAL, (mods & display::modCapsLock) != 0);
    toggle(VK_NUMLOCK, (mods & display::modNumLock) != 0);
}

// Bit 56 of a key-down's lParam: bits 32..55 hold what the display's layout types.
constexpr uint64_t LayoutCharFlag = 1ull << 56;

void SetKey(int vk, bool down, bool fresh)
{
    auto& k = S().Keys;
    if (down) {
        k[vk] = static_cast<uint8_t>(k[vk] | 0x80);
        if (fresh) k[vk] ^= 1;
    } else {
        k[vk] &= 0x7F;
    }
}

void RouteKey(const display::TInputEvent& ev)
{
    auto& st = S();
    const int raw = ev.VirtualKey & 0xFF;
    const int vk = GenericKey(raw);
    const bool down = ev.Kind == display::TInputKind::KeyDown;
    const bool wasDown = (st.Keys[vk] & 0x80) != 0;
    const bool altBefore = KeyDown(VK_MENU);
    // Both the side and the generic key; the generic one is down while a side is.
    const int side = raw != vk ? raw : LeftKey(vk);
    if (side) SetKey(side, down, down && !(st.Keys[side] & 0x80));
    if (side && !down) {
        const int other = side == VK_LSHIFT ? VK_RSHIFT : side == VK_RSHIFT ? VK_LSHIFT
                        : side == VK_LCONTROL ? VK_RCONTROL : side == VK_RCONTROL ? VK_LCONTROL
                        : side == VK_LMENU ? VK_RMENU : VK_LMENU;
        if (!(st.Keys[other] & 0x80)) SetKey(vk, false, false);
    } else {
        SetKey(vk, down, down && !wasDown && Toggles(vk));
    }
    const bool alt = vk == VK_MENU ? altBefore || down : KeyDown(VK_MENU);
    const bool ctrl = KeyDown(VK_CONTROL);
    HWND target = Find(st.Focus) ? st.Focus : nullptr;
    bool sys = (alt && !ctrl) || vk == VK_F10;
    if (!target) {
        target = Find(st.Active) ? st.Active : nullptr;
        sys = true;
    }
    if (!target) return;
    uint64_t data = 1;
    if (ExtendedKey(raw)) data |= 1u << 24;
    if (alt) data |= 1u << 29;
    if (down ? wasDown : true) data |= 1u << 30;
    if (!down) data |= 1u << 31;
    if (down && ev.HasChar) data |= (static_cast<uint64_t>(ev.Char & 0xFFFFFF) << 32) | LayoutCharFlag;
    const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostInputMessage(InputMsg(target, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(data),
                              ev.Time ? ev.Time : GetTickCount(), display::Current().CursorPos()));
}

void RouteChar(const display::TInputEvent& ev)
{
    auto& st = S();
    HWND target = Find(st.Focus) ? st.Focus : Find(st.Active) ? st.Active : nullptr;
    if (!target || ev.Char > 0x10FFFF) return;
    String units;
    PutCodePoint(units, ev.Char);
    const uint64_t time = ev.Time ? ev.Time : GetTickCount();
    const POINT pt = display::Current().CursorPos();
    for (char16_t u : units) {
        const uint64_t unit = static_cast<uint64_t>(u) << 32;
        PostInputMessage(InputMsg(target, WM_KEYDOWN, VK_PACKET, static_cast<LPARAM>(unit | 1), time, pt));
        PostInputMessage(InputMsg(target, WM_KEYUP, VK_PACKET, static_cast<LPARAM>(unit | 1 | (3ull << 30)), time, pt));
    }
}

// A committed composition goes to the focus window as the input method's result. A
// window that takes no composition (its context removed) still gets the text, as the
// input method's characters (WM_IME_CHAR, whose default is WM_CHAR), so that a window
// can tell them from typed keys and refuse them.
void RouteComposition(const display::TInputEvent& ev)
{
    auto& st = S();
    HWND target = Find(st.Focus) ? st.Focus : nullptr;
    if (!target || ev.Text.empty()) return;
    if (HIMC imc = ImmGetContext(target)) {
        ImmReleaseContext(target, imc);
        ImeComposeResult(ev.Text);
        return;
    }
    TDispatchScope scope;
    SendImeChars(target, ev.Text);
}

// The character a key gives on a US layout; 0 for none.
char16_t KeyChar(int vk, bool shift, bool ctrl, bool caps)
{
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return static_cast<char16_t>(vk - 'A' + 1);
        const bool upper = shift != caps;
        return static_cast<char16_t>(upper ? vk : vk - 'A' + 'a');
    }
    if (ctrl) {
        switch (vk) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        case VK_BACK: return 127;
        case VK_RETURN: return 10;
        case VK_ESCAPE: return 27;
        case VK_SPACE: return ' ';
        default: return 0;
        }
    }
    if (vk >= '0' && vk <= '9') return shift ? u")!@#$%^&*("[vk - '0'] : static_cast<char16_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char16_t>('0' + vk - VK_NUMPAD0);
    struct TPunct { int Vk; char16_t Plain, Shifted; };
    static const TPunct punct[] = {
        {VK_OEM_1, ';', ':'},  {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
        {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},     {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'}, {VK_BACK, 8, 8},          {VK_TAB, 9, 9},           {VK_RETURN, 13, 13},
        {VK_ESCAPE, 27, 27},
    };
    for (const auto& p : punct)
        if (p.Vk == vk) return shift ? p.Shifted : p.Plain;
    return 0;
}

bool ActivatableTop(const TWnd* w)
{
    return w && IsTopLevel(w) && !w->MessageOnly && !w->Destroying && Visible(w) &&
           !(w->Style & (WS_DISABLED | WS_MINIMIZE)) && !(w->ExStyle & WS_EX_NOACTIVATE) &&
           w->Class->Name != u"#32768";
}

} // namespace

namespace detail {

bool KeyDown(int vk)
{
    return vk >= 0 && vk < 256 && (S().Keys[vk] & 0x80) != 0;
}

WPARAM MouseKeyFlags()
{
    WPARAM f = 0;
    if (KeyDown(VK_LBUTTON)) f |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON)) f |= MK_RBUTTON;
    if (KeyDown(VK_MBUTTON)) f |= MK_MBUTTON;
    if (KeyDown(VK_SHIFT)) f |= MK_SHIFT;
    if (KeyDown(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// The activation moved to h (nullptr: away from the program). What holds the mouse
// anywhere else gives it up, as where the system we stand in for takes the foreground
// from a program: the capture window outside h and every drop-down that shows other
// than h hear WM_CANCELMODE (whose default ends their menu, their move or size mode
// and their capture; a drop-down's watch ends on it), then a capture still held
// outside h is released. A capture inside h stays: h's own drag, or the drop-down
// that is h.
void CancelModesOutside(HWND h)
{
    auto outside = [h](HWND c) {
        const TWnd* root = Root(Find(c));
        return root && root->Handle != h;
    };
    std::vector<HWND> told;
    if (const HWND capture = GetCapture(); capture && outside(capture)) told.push_back(capture);
    for (HWND t : FindOrDesktop(S().Desktop)->Children) {
        const TWnd* w = Find(t);
        if (w && w->DropDown && t != h && Visible(w) && std::find(told.begin(), told.end(), t) == told.end())
            told.push_back(t);
    }
    for (HWND t : told)
        if (Find(t)) SendSys(t, WM_CANCELMODE, 0, 0);
    if (const HWND capture = GetCapture(); capture && outside(capture)) ReleaseCapture();
}

void Activate(HWND h, WPARAM how, bool focus)
{
    auto& st = S();
    if (st.Active && !Find(st.Active)) st.Active = nullptr;
    HWND old = st.Active;
    TDispatchScope scope;
    if (h != old) {
        if (old) {
            // While it hears that it goes inactive, the window going out of sight (a
            // drop-down closing on that word) hands the activation to nobody else: it
            // is on its way to h.
            const HWND outerDeactivating = st.Deactivating;
            st.Deactivating = old;
            SendSys(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(h));
            if (Find(old))
                SendSys(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(h));
            st.Deactivating = outerDeactivating;
            // A handler that activated something else itself has the last word; one
            // that destroyed the window lets the activation go on.
            if (st.Active != old && (st.Active || Find(old))) return;
            // After the window heard it goes inactive: a drop-down's watch ends on that
            // word and gives its capture up itself, rather than taking the loss of the
            // capture for a second cause to end.
            ReleaseCaptureWithin(old);
        }
        if (h && !Find(h)) h = nullptr;
        // The window that lent the activation gets it back when this one goes.
        if (h && old && Find(old)) Find(h)->ActivatedFrom = old;
        st.Active = h;
        NotifyDisplay(); // a real display hands the keyboard focus to the active window
        CancelModesOutside(h);
        if (st.Active != h) return;
        if (h) {
            RaiseActivated(h);
            if (st.Active != h) return;
        }
        if (!old != !h) {
            std::vector<HWND> tops = FindOrDesktop(st.Desktop)->Children;
            for (HWND t : tops)
                if (Find(t)) SendSys(t, WM_ACTIVATEAPP, h ? TRUE : FALSE, 0);
        }
        if (h && st.Active == h) {
            SendSys(h, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
            if (Find(h) && st.Active == h)
                SendSys(h, WM_ACTIVATE, MAKEWPARAM(static_cast<int>(how), IsIconic(h) ? 1 : 0),
                        reinterpret_cast<LPARAM>(old));
        }
    }
    if (st.Active != h) return;
    if (st.Focus && !Find(st.Focus)) st.Focus = nullptr;
    if (!h) {
        if (st.Focus) SetFocus(nullptr);
        return;
    }
    if (!focus) return;
    TWnd* hw = Find(h);
    const bool focusInside = st.Focus && Root(Find(st.Focus)) == hw;
    if (focusInside) return;
    if (hw->Style & WS_MINIMIZE) {
        if (st.Focus) SetFocus(nullptr);
    } else {
        SetFocus(h);
    }
}

void NoteCapture(HWND h)
{
    auto& st = S();
    const bool was = Find(st.Capture) != nullptr;
    st.Capture = h;
    const TWnd* root = h ? Root(Find(h)) : nullptr;
    if (root || was) display::Current().CaptureChanged(root ? reinterpret_cast<uintptr_t>(root->Handle) : 0);
}

void ReleaseCaptureWithin(HWND h)
{
    const HWND capture = GetCapture();
    if (capture && h && (capture == h || IsChild(h, capture))) ReleaseCapture();
}

void ActivateOther(HWND leaving)
{
    auto& st = S();
    if (leaving && leaving == st.Deactivating) return;
    TWnd* w = Find(leaving);
    HWND next = nullptr;
    // The owner, then the window the leaving one took the activation from (a window
    // owned by a hidden one, a picker say, gives it back to the window it opened over).
    if (w && w->Owner && ActivatableTop(Find(w->Owner))) next = w->Owner;
    if (!next && w && w->ActivatedFrom && w->ActivatedFrom != leaving) {
        TWnd* from = Find(w->ActivatedFrom);
        if (ActivatableTop(from) && from->Owner != leaving) next = from->Handle;
    }
    if (!next) {
        for (HWND t : FindOrDesktop(st.Desktop)->Children) {
            if (t == leaving) continue;
            TWnd* c = Find(t);
            if (ActivatableTop(c) && c->Owner != leaving) {
                next = t;
                break;
            }
        }
    }
    Activate(next, WA_ACTIVE, true);
}

void BringModalForward(HWND disabled)
{
    const HWND modal = ModalOver(disabled);
    if (!modal) return;
    if (GetActiveWindow() != modal) SetActiveWindow(modal);
    else RaiseActivated(modal);
}

HWND ModalOver(HWND disabled)
{
    auto takes = [](const TWnd* c) { return ActivatableTop(c) && TakesDisplayFocus(c); };
    if (const TWnd* active = Find(GetActiveWindow()); takes(active)) return active->Handle;
    for (HWND t : FindOrDesktop(S().Desktop)->Children) {
        const TWnd* c = Find(t);
        if (!takes(c)) continue;
        int depth = 0;
        for (const TWnd* o = Find(c->Owner); o && depth < 64; o = Find(o->Owner), ++depth)
            if (o->Handle == disabled) return t;
    }
    return nullptr;
}

void ModalLoop(TModeKind kind, HWND wnd, const std::function<bool(const MSG&)>& handle,
               const std::function<bool()>& done)
{
    auto& st = S();
    const TModeKind outerKind = st.Mode;
    const HWND outerWnd = st.ModeWnd;
    const bool outerCancel = st.ModeCancel;
    st.Mode = kind;
    st.ModeWnd = wnd;
    st.ModeCancel = false;
    struct TRestore {
        TModeKind Kind;
        HWND Wnd;
        bool Cancel;
        ~TRestore()
        {
            auto& s = S();
            s.Mode = Kind;
            s.ModeWnd = Wnd;
            s.ModeCancel = Cancel;
        }
    } restore{outerKind, outerWnd, outerCancel};
    while (!st.ModeCancel && !done()) {
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            display::Current().WaitForInput(NextTimerDue());
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (handle(m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void CancelMode()
{
    auto& st = S();
    if (st.Mode != TModeKind::None) st.ModeCancel = true;
}

void ResetInput()
{
    auto& st = S();
    std::fill(std::begin(st.Keys), std::end(st.Keys), uint8_t(0));
    st.Click = TClick{};
    st.TrackWnd = nullptr;
    st.TrackFlags = 0;
    st.MouseWnd = nullptr;
    st.MouseHit = HTNOWHERE;
    st.Mode = TModeKind::None;
    st.ModeWnd = nullptr;
    st.ModeCancel = false;
    st.Router = [](const display::TInputEvent& ev) { RouteInputEvent(ev); };
}

} // namespace detail

void RouteInputEvent(const display::TInputEvent& ev)
{
    switch (ev.Kind) {
    case display::TInputKind::MouseMove:
    case display::TInputKind::MouseDown:
    case display::TInputKind::MouseUp:
    case display::TInputKind::Wheel: RouteMouse(ev); break;
    case display::TInputKind::KeyDown:
    case display::TInputKind::KeyUp: RouteKey(ev); break;
    case display::TInputKind::Char: RouteChar(ev); break;
    case display::TInputKind::Composition: RouteComposition(ev); break;
    case display::TInputKind::Modifiers: SyncModifiers(ev.Modifiers); break;
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const int vk = static_cast<int>(msg->wParam & 0xFF);
    const bool sys = msg->message == WM_SYSKEYDOWN;
    const auto param = static_cast<uint64_t>(msg->lParam);
    char32_t c = 0;
    if (vk == VK_PACKET) {
        c = static_cast<char32_t>((param >> 32) & 0xFFFF);
    } else if (param & LayoutCharFlag) {
        c = static_cast<char32_t>((param >> 32) & 0xFFFFFF);
    } else {
        const bool ctrl = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
        if (ctrl && alt) return FALSE; // no AltGr layer on this layout
        c = KeyChar(vk, KeyDown(VK_SHIFT), ctrl, (S().Keys[VK_CAPITAL] & 1) != 0);
    }
    if (!c || c > 0x10FFFF) return FALSE;
    String units;
    PutCodePoint(units, c);
    MSG m = *msg;
    m.message = sys ? WM_SYSCHAR : WM_CHAR;
    m.lParam = static_cast<LPARAM>(param & 0xFFFFFFFFu);
    const TWnd* w = Find(msg->hwnd);
    for (char16_t unit : units) {
        if (!w || !w->AnsiChars) {
            m.wParam = unit;
            S().Posted.push_back(m);
            continue;
        }
        // A window that reads its characters in the code page gets them byte by byte;
        // a surrogate pair is one character there, so its first half waits for the
        // second (a half without its partner becomes the default character).
        auto& pending = S().PendingHighSurrogate;
        rtl::String ch;
        if (pending) ch.push_back(pending);
        pending = 0;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high) pending = unit;
        else ch.push_back(unit);
        for (char b : StringToAnsi(ch)) {
            m.wParam = static_cast<unsigned char>(b);
            S().Posted.push_back(m);
        }
    }
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    auto& st = S();
    if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (tme->dwFlags & TME_QUERY) {
        tme->dwFlags = st.TrackWnd ? st.TrackFlags : 0;
        tme->hwndTrack = st.TrackWnd;
        tme->dwHoverTime = 0;
        return TRUE;
    }
    if (!Find(tme->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const DWORD kind = tme->dwFlags & (TME_LEAVE | TME_NONCLIENT);
    if (tme->dwFlags & TME_CANCEL) {
        if (st.TrackWnd == tme->hwndTrack && (st.TrackFlags & TME_NONCLIENT) == (kind & TME_NONCLIENT)) {
            st.TrackWnd = nullptr;
            st.TrackFlags = 0;
        }
        return TRUE;
    }
    if (!(tme->dwFlags & TME_LEAVE)) return TRUE;
    const bool nonClient = (kind & TME_NONCLIENT) != 0;
    // Tracking starts only where the mouse is; elsewhere the leave comes at once.
    const bool over = st.MouseWnd == tme->hwndTrack && (nonClient ? st.MouseHit != HTCLIENT : st.MouseHit == HTCLIENT);
    if (!over) {
        PostMessage(tme->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (st.TrackWnd && st.TrackWnd != tme->hwndTrack && Find(st.TrackWnd))
        PostMessage(st.TrackWnd, (st.TrackFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    st.TrackWnd = tme->hwndTrack;
    st.TrackFlags = kind;
    return TRUE;
}

short GetKeyState(int vk)
{
    if (vk < 0 || vk > 255) return 0;
    const uint8_t k = S().Keys[vk];
    return static_cast<short>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

short GetAsyncKeyState(int vk)
{
    return static_cast<short>(GetKeyState(vk) & 0x8000 ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state) return FALSE;
    std::copy(std::begin(S().Keys), std::end(S().Keys), state);
    return TRUE;
}

// ---- Capture, focus, activation --------------------------------------------------

HWND GetCapture()
{
    auto& st = S();
    return Find(st.Capture) ? st.Capture : nullptr;
}

HWND SetCapture(HWND hwnd)
{
    HWND prev = GetCapture();
    if (hwnd && !Find(hwnd)) return prev;
    if (hwnd == prev) return prev;
    NoteCapture(hwnd);
    if (prev) SendSys(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return prev;
}

BOOL ReleaseCapture()
{
    HWND prev = GetCapture();
    NoteCapture(nullptr);
    if (prev) SendSys(prev, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetFocus()
{
    auto& st = S();
    return Find(st.Focus) ? st.Focus : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    auto& st = S();
    const HWND prev = GetFocus();
    if (!hwnd) {
        st.Focus = nullptr;
        if (prev) SendSys(prev, WM_KILLFOCUS, 0, 0);
        return prev;
    }
    TWnd* w = Find(hwnd);
    if (!w || w->Destroying || w->MessageOnly) return nullptr;
    // A window inside a disabled one (a form under a modal box) takes neither the
    // focus nor, through it, the activation.
    for (const TWnd* up = w; up && !up->IsDesktop; up = up->IsChild() ? FindOrDesktop(up->Parent) : nullptr)
        if (up->Style & WS_DISABLED) return nullptr;
    TDispatchScope scope;
    TWnd* root = Root(w);
    if (root && root->Handle != st.Active) {
        HWND top = root->Handle;
        Activate(top, WA_ACTIVE, false);
        if (!Find(hwnd) || st.Active != top) return nullptr;
    }
    HWND cur = GetFocus();
    if (cur == hwnd) return prev;
    st.Focus = hwnd;
    if (cur) SendSys(cur, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (st.Focus == hwnd && Find(hwnd)) SendSys(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(cur), 0);
    return prev;
}

HWND GetActiveWindow()
{
    auto& st = S();
    return Find(st.Active) ? st.Active : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    const HWND prev = GetActiveWindow();
    if (!hwnd) {
        Activate(nullptr, WA_INACTIVE, false);
        return prev;
    }
    TWnd* w = Find(hwnd);
    if (!w || w->MessageOnly) return nullptr;
    if (w->IsChild()) return prev;
    if (w->Style & WS_DISABLED) return nullptr;
    Activate(hwnd, WA_ACTIVE, true);
    return prev;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    TWnd* w = Root(Find(hwnd));
    if (!w || w->MessageOnly) return FALSE;
    Activate(w->Handle, WA_ACTIVE, true);
    return GetActiveWindow() == w->Handle;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

} // namespace win
