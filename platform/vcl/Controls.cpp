// TControl, TWinControl, TGraphicControl, TCustomControl; see Controls.h.
#include "platform/vcl/Controls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"

#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace vcl {

using namespace win;

namespace {

// Maps each window handle to its control. Entries are added when a window is created and erased in
// WMNCDestroy or DestroyHandle, and FindControl reads them. The map is allocated once and never
// freed, so it stays usable while static objects are destroyed.
std::unordered_map<HWND, TWinControl*>& HandleMap()
{
    static auto* map = new std::unordered_map<HWND, TWinControl*>();
    return *map;
}

// Set only across CreateWindowEx, so InitWndProc can tell which control the new window's first
// message belongs to.
TWinControl* gCreationControl = nullptr;
// The control that took capture. For a non-windowed control the capture sits on its parent's
// window, so the window alone cannot name it.
TControl* gCaptureControl = nullptr;
// The control the pointer is taken to be over. It is cleared when the control is left, hidden,
// removed or torn down.
TControl* gMouseControl = nullptr;
// The window whose WM_MOUSELEAVE ends gMouseControl's stay: the one that received the
// moves (for a disabled control, the window of its enabled parent).
HWND gMouseWindow = nullptr;

// Allocated once like HandleMap; SetWindowProcExceptionHandler replaces the function held here.
TWindowProcExceptionHandler& ExceptionHandler()
{
    static auto* handler = new TWindowProcExceptionHandler();
    return *handler;
}

bool IsWindowed(const TControl* c) { return dynamic_cast<const TWinControl*>(c) != nullptr; }

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the window stay negative
// under capture.
rtl::TPoint PointOf(LPARAM l) { return {GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

HWND WindowOf(TControl* c);

// Asks the window system for WM_MOUSELEAVE when the pointer leaves the control's window.
void TrackLeave(TControl* control)
{
    // TrackMouseEvent with TME_LEAVE asks for a single WM_MOUSELEAVE, so TrackMouse requests it
    // again each time the control under the pointer changes. Nothing happens while the control has
    // no window.
    HWND h = WindowOf(control);
    if (!h) return;
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = h;
    TrackMouseEvent(&tme);
}

void SendEnterLeave(TControl* control, UINT msg)
{
    // A control being destroyed gets no enter or leave message.
    if (control && !control->ComponentState().Contains(csDestroying)) control->Perform(msg, 0, 0);
}

// The control under the pointer when `target` received a mouse move at its client
// point `pt`: target itself, or the deepest control under the point inside a disabled
// control that target holds there. A disabled control gets no mouse messages (its
// enabled parent keeps them), yet it is under the pointer and hears of it.
TControl* ControlUnder(TControl* target, const rtl::TPoint& pt)
{
    auto* holder = dynamic_cast<TWinControl*>(target);
    if (!holder) return target;
    TControl* found = holder->ControlAtPos(pt, true, true);
    // An enabled control at the point handles its own moves, so only a disabled one is searched
    // further.
    if (!found || found->Enabled()) return target;
    // The screen point lets each nested level convert to its own client coordinates. For a
    // disabled panel holding a label, a move over the label yields the label.
    const rtl::TPoint screen = target->ClientToScreen(pt);
    TControl* under = found;
    while (auto* w = dynamic_cast<TWinControl*>(under)) {
        TControl* inner = w->ControlAtPos(w->ScreenToClient(screen), true, true);
        if (!inner) break;
        under = inner;
    }
    return under;
}

// Follows the pointer from a mouse move that `target` received at client point `pt`.
void TrackMouse(TControl* target, const rtl::TPoint& pt)
{
    TControl* cap = GetCaptureControl();
    TControl* under;
    // While some control holds capture, no WM_MOUSELEAVE is requested. The pointer counts as over
    // the capturing control only while it is inside that control's client area.
    if (cap) {
        // While captured nobody but the capturing control may gain the pointer.
        under = (target == cap && rtl::PtInRect(cap->ClientRect(), pt)) ? cap : nullptr;
        if (under == gMouseControl) return;
        TControl* old = gMouseControl;
        gMouseControl = under;
        // The old control hears that it was left before the new one hears that it was entered.
        if (old) SendEnterLeave(old, CM_MOUSELEAVE);
        if (under) SendEnterLeave(under, CM_MOUSEENTER);
        return;
    }
    under = ControlUnder(target, pt);
    if (under == gMouseControl) return;
    TControl* old = gMouseControl;
    gMouseControl = under;
    // Recorded so that WMMouseLeave on this window ends the stay even when the control under the
    // pointer is a disabled child that gets no messages of its own.
    gMouseWindow = WindowOf(target);
    if (old) SendEnterLeave(old, CM_MOUSELEAVE);
    // The old control's leave handlers have already run and can change gMouseControl, so enter is
    // sent only if this control is still the one recorded.
    if (under && gMouseControl == under) {
        TrackLeave(target);
        SendEnterLeave(under, CM_MOUSEENTER);
    }
}

// A windowed control gives its own handle only when that handle already exists, never creating
// one. A non-windowed control gives its parent's handle; otherwise the result is null.
HWND WindowOf(TControl* c)
{
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w->HandleAllocated() ? w->Handle() : nullptr;
    if (c && c->Parent() && c->Parent()->HandleAllocated()) return c->Parent()->Handle();
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

TShiftState KeysToShiftState(WPARAM Keys)
{
    // The MK_ flags of a mouse message carry no Alt state, so Alt is read from the keyboard state,
    // where a negative value means the key is held down.
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    if (win::GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState s;
    if (win::GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (win::GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    // Alt comes from this flag in the key message's data rather than from the live keyboard state.
    if (KeyData & 0x20000000) s.Include(ssAlt);
    return s;
}

// Only the first single ampersand counts: "&&" stands for a literal ampersand and is skipped, and
// a trailing ampersand is never read. With "Sa&ve" and VK 'V', 'v' and 'V' fold to the same
// letter, so the result is true. Only A to Z are folded.
bool IsAccel(WPARAM VK, const String& Str)
{
    auto lower = [](char32_t c) -> char32_t { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    for (size_t i = 0; i + 1 < Str.size(); ++i) {
        if (Str[i] != u'&') continue;
        if (Str[i + 1] == u'&') {
            ++i;
            continue;
        }
        return lower(Str[i + 1]) == lower(static_cast<char32_t>(VK));
    }
    return false;
}

void SetWindowProcExceptionHandler(TWindowProcExceptionHandler Handler) { ExceptionHandler() = std::move(Handler); }

// The bare throw below rethrows the exception being handled, so this must be called from inside a
// catch block, as MainWndProc does.
void HandleWindowProcException(TObject* Sender)
{
    if (ExceptionHandler()) {
        try {
            ExceptionHandler()(Sender);
            return;
        } catch (...) {
            // The handler itself failed: fall through to the plain report.
        }
    }
    // With no handler, or one that failed, EAbort passes silently and other exceptions are written
    // to stderr.
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exception in a window procedure: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown exception in a window procedure\n");
    }
}

TWinControl* FindControl(HWND Handle)
{
    if (!Handle) return nullptr;
    auto it = HandleMap().find(Handle);
    return it == HandleMap().end() ? nullptr : it->second;
}

// Climbs parent windows until one belongs to a control, so a window without a control resolves to
// its nearest ancestor control. A child control at the point is then preferred over that control.
TControl* FindDragTarget(const rtl::TPoint& Pos, bool AllowDisabled)
{
    HWND h = WindowFromPoint(Pos);
    TWinControl* w = nullptr;
    while (h && !(w = FindControl(h))) h = GetParent(h);
    if (!w) return nullptr;
    TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
    return c ? c : w;
}

TControl* GetCaptureControl()
{
    HWND h = win::GetCapture();
    if (!h) return nullptr;
    // The remembered control counts only while its window still holds capture; otherwise the
    // control that owns the capturing window is returned.
    if (gCaptureControl && WindowOf(gCaptureControl) == h) return gCaptureControl;
    return FindControl(h);
}

void SetCaptureControl(TControl* Control)
{
    // Cleared first, so a failed attempt leaves no stale capture control.
    gCaptureControl = nullptr;
    if (!Control) {
        win::ReleaseCapture();
        return;
    }
    HWND h = nullptr;
    // Handle() creates the window if needed. A non-windowed control captures through its parent's
    // window.
    if (auto* w = dynamic_cast<TWinControl*>(Control)) h = w->Handle();
    else if (Control->Parent()) h = Control->Parent()->Handle();
    // Without a window no capture is taken, and gCaptureControl stays null.
    if (!h) return;
    win::SetCapture(h);
    gCaptureControl = Control;
}

TControl* MouseControl() { return gMouseControl; }

TCustomForm* GetParentForm(TControl* Control, bool TopForm)
{
    if (!Control) return nullptr;
    // Without TopForm, the result is the nearest form walking up from Control itself. With
    // TopForm, only the root of the parent chain counts, and it must be a form.
    if (!TopForm) {
        for (TControl* c = Control; c; c = c->Parent())
            if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
        return nullptr;
    }
    while (Control->Parent()) Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::Set(int& Field, int Value)
{
    // Negative values become 0, which Apply treats as no limit. OnChange fires only on a real
    // change.
    if (Value < 0) Value = 0;
    if (Field == Value) return;
    Field = Value;
    if (OnChange) OnChange(this);
}

void TSizeConstraints::SetMinWidth(int Value) { Set(FMinWidth, Value); }
void TSizeConstraints::SetMinHeight(int Value) { Set(FMinHeight, Value); }
void TSizeConstraints::SetMaxWidth(int Value) { Set(FMaxWidth, Value); }
void TSizeConstraints::SetMaxHeight(int Value) { Set(FMaxHeight, Value); }

// The maximum is applied before the minimum, so the minimum wins when they conflict: with min 100,
// max 50 and width 80, the width becomes 50 and then 100.
void TSizeConstraints::Apply(int& Width, int& Height) const
{
    if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
    if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
    if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
    if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

void TSizeConstraints::Assign(TPersistent* Source)
{
    auto* c = dynamic_cast<TSizeConstraints*>(Source);
    if (!c) {
        TPersistent::Assign(Source);
        return;
    }
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    // One notification follows after all four limits are copied; TControl's handler reapplies them
    // through SetBounds.
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>())
{
    // Perform sends messages through WindowProc, which starts as WndProc and can be replaced.
    WindowProc = TWndMethod(this, &TControl::WndProc);
    // Font changes go to FontChanged, which decides whether ParentFont still holds.
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
    // Reapplies the constraints to the current size. SetBounds returns early when Apply changes
    // nothing.
    FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl()
{
    BeforeDestruction();
}

void TControl::BeforeDestruction()
{
    // Each destructor level calls BeforeDestruction. The flag makes the teardown run once, at the
    // most derived level, where overriding ControlTeardown methods can still run.
    if (FTeardownStarted) return;
    FTeardownStarted = true;
    Destroying();
    ControlTeardown();
    TComponent::BeforeDestruction();
}

void TControl::ControlTeardown()
{
    // Clears the globals that could point at this control, and releases capture only if its window
    // still holds it, before the control leaves its parent.
    if (gMouseControl == this) gMouseControl = nullptr;
    if (gCaptureControl == this) {
        gCaptureControl = nullptr;
        HWND h = WindowOf(this);
        if (h && win::GetCapture() == h) win::ReleaseCapture();
    }
    if (FParent) FParent->RemoveControl(this);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // The message goes straight through WindowProc and the handler's Result is returned, without
    // passing through the window system's queue.
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message)
{
    // Each mouse move, whether from the control's own window or forwarded by a parent, updates the
    // enter and leave tracking before dispatch.
    if (Message.Msg == WM_MOUSEMOVE) TrackMouse(this, PointOf(Message.LParam));
    // Without csDoubleClicks, a double click arrives as a second press.
    if (Message.Msg == WM_LBUTTONDBLCLK && !ControlStyle.Contains(csDoubleClicks)) Message.Msg = WM_LBUTTONDOWN;
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: WMMouseButton(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    default: DefaultHandler(Message); break;
    }
}

void TControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    // Text messages are served from FText when no window handles them. WM_GETTEXT copies at most
    // WParam minus one characters plus a terminator, so "Hello" with WParam 4 gives "Hel" and
    // Result 3.
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char16_t*>(Message.LParam);
        const int max = static_cast<int>(Message.WParam);
        if (!buffer || max <= 0) {
            Message.Result = 0;
            return;
        }
        const int n = std::min<int>(static_cast<int>(FText.size()), max - 1);
        std::copy_n(FText.data(), n, buffer);
        buffer[n] = 0;
        Message.Result = n;
        return;
    }
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_SETTEXT: {
        const auto* p = reinterpret_cast<const char16_t*>(Message.LParam);
        FText = p ? String(p) : String();
        Message.Result = TRUE;
        return;
    }
    default: return;
    }
}

String TControl::GetText()
{
    const int len = static_cast<int>(Perform(WM_GETTEXTLENGTH));
    if (len <= 0) return String();
    // One extra character for the terminator WM_GETTEXT writes. The string is then cut to the
    // count actually copied, kept between 0 and len.
    String s(static_cast<size_t>(len) + 1, u'\0');
    const int n = static_cast<int>(Perform(WM_GETTEXT, static_cast<WPARAM>(len + 1), reinterpret_cast<LPARAM>(s.data())));
    s.resize(static_cast<size_t>(std::clamp(n, 0, len)));
    return s;
}

void TControl::SetText(const String& Value)
{
    // CM_TEXTCHANGED is sent only when the text really changes.
    if (GetText() == Value) return;
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    Perform(CM_TEXTCHANGED);
}

void TControl::SetName(const String& NewName)
{
    // Decided before SetName, while Name() still gives the old name. The caption follows the name
    // only if it still equals the old name, the control has csSetCaption and it is not loading.
    const bool changeText = ControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                            Name() == GetText();
    TComponent::SetName(NewName);
    if (changeText) SetText(NewName);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // Anchor references are taken after loading, once the bounds and the parent are final.
    UpdateAnchorRules();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    ClearReference(FPopupMenu, AComponent, Operation);
    // The action link goes when its action is removed; SetAction registers for that notification.
    if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
}

void TControl::SetPopupMenuComponent(TComponent* Value) { SetComponentReference(this, FPopupMenu, Value); }

TPopupMenu* TControl::GetPopupMenu() { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

void TControl::WMContextMenu(TMessage& Message)
{
    // LOWORD and HIWORD are cast to int16_t so that negative screen coordinates keep their sign.
    rtl::TPoint p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(Message.LParam))),
                  static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(Message.LParam)))};
    TPopupMenu* menu = GetPopupMenu();
    if (menu && menu->AutoPopup) {
        // (-1, -1) comes from the keyboard, as WMKeyDown sends it; the menu then opens at the
        // control's center.
        if (p.X == -1 && p.Y == -1) p = ClientToScreen({Width() / 2, Height() / 2});
        menu->SetPopupComponent(this);
        Message.Result = 1;
        menu->Popup(p.X, p.Y);
        return;
    }
    if (FParent) {
        // Without a menu of its own, the request climbs to the parent, and further up until a
        // control has an automatic popup menu or the root is reached.
        Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
        return;
    }
    DefaultHandler(Message);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Negative sizes become 0 and the constraints apply before the early return, so a call with
    // unchanged bounds does nothing.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    FConstraints->Apply(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    // The old area is invalidated before the move and the new one after it, so the parent repaints
    // both.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    // Bounds given by the parent's alignment are not recorded as a new anchor reference and
    // request no further alignment.
    if (!(FParent && FParent->FAligning)) {
        UpdateAnchorRules();
        RequestAlign();
    }
    // Resize and OnResize run only when the size changed, not for a plain move.
    if (sized) Resize();
}

rtl::TRect TControl::ClientRect() { return rtl::Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int W, int H)
{
    const rtl::TRect c = ClientRect();
    // Adds the frame the client area lacks: with width 200 and client width 196, W 300 gives width
    // 304. Without a window, ClientRect equals the bounds, so W becomes the width.
    SetBounds(FLeft, FTop, FWidth + W - c.Width(), FHeight + H - c.Height());
}

rtl::TPoint TControl::ClientOrigin()
{
    // A root control's own position serves as its client origin; for children, the parents'
    // origins are summed.
    if (!FParent) return {FLeft, FTop};
    rtl::TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

rtl::TPoint TControl::ClientToParent(const rtl::TPoint& P, TWinControl* AParent)
{
    if (!AParent) AParent = FParent;
    if (!AParent) throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
    rtl::TPoint r = P;
    // Adds each level's offset up to AParent: a point (5, 5) in a control at (10, 20), inside a
    // panel at (30, 40), becomes (45, 65) in the panel's parent. Throws when AParent is not an
    // ancestor.
    for (TControl* c = this; c != AParent; c = c->FParent) {
        if (!c->FParent) throw EInvalidOperation(u"'" + AParent->Name() + u"' is not a parent of '" + Name() + u"'");
        r.X += c->FLeft;
        r.Y += c->FTop;
    }
    return r;
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign) return;
    FAlign = Value;
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value)
{
    if (Value == FAnchors) return;
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    if (!FParent) {
        FAnchorRulesSet = false;
        return;
    }
    const rtl::TRect pc = FParent->ClientRect();
    // Records the bounds and the parent's client size together. AlignControls later moves anchored
    // controls by how far the client size has changed from this one.
    FAnchorBounds = BoundsRect();
    FAnchorParentSize = {pc.Width(), pc.Height()};
    FAnchorRulesSet = true;
}

void TControl::RequestAlign()
{
    if (FParent) FParent->AlignChildren(this);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent) return;
    if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
    // Walking up from the new parent finds this control if the move would create a cycle.
    for (TControl* p = AParent; p; p = p->FParent)
        if (p == this) throw EInvalidOperation(u"A control cannot be the parent of its own parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    VisibleChanging();
    FVisible = Value;
    // WParam carries the new state. The realignment follows because AlignControls skips hidden
    // controls.
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    RequestAlign();
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

bool TControl::IsShowing() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::FontChanged(TObject*)
{
    // FFontChanging is raised only while CMParentFontChanged copies the parent's font, so any
    // other change turns ParentFont off.
    if (FFontChanging == 0) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value) return;
    FParentFont = Value;
    // Turning ParentFont on copies the parent's font at once; turning it off keeps the current
    // font.
    if (Value && FParent) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value)
{
    // A color equal to the current one still goes through while ParentColor is on, so that flag
    // gets cleared.
    if (FColor == Value && !FParentColor) return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (Value && FParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value && !FParentShowHint) return;
    FShowHint = Value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (Value && FParent) FShowHint = FParent->ShowHint();
}

void TControl::Invalidate()
{
    // A non-windowed control is drawn on its parent's window, so its rectangle there is
    // invalidated. Nothing happens without that window or with an empty size, and the background
    // is erased unless csOpaque is set.
    if (!FParent || !FParent->HandleAllocated() || FWidth <= 0 || FHeight <= 0) return;
    const RECT r = BoundsRect();
    InvalidateRect(FParent->Handle(), &r, !ControlStyle.Contains(csOpaque));
}

void TControl::Update()
{
    if (FParent) FParent->Update();
}

void TControl::Repaint()
{
    if (!FVisible) return;
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    if (FParent) {
        // The end of the list paints last and is found first by ControlAtPos, so moving a control
        // there puts it on top.
        auto& list = FParent->FControls;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            list.push_back(this);
        }
    }
    // A windowed control also moves its window to the top of the window order; a non-windowed one
    // repaints its area instead.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    else Invalidate();
}

void TControl::SendToBack()
{
    if (FParent) {
        auto& list = FParent->FControls;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            list.insert(list.begin(), this);
        }
    }
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    else Invalidate();
}

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value)
{
    if (MouseCapture() == Value) return;
    SetCaptureControl(Value ? this : nullptr);
}

void TControl::Click()
{
    // OnClick takes precedence: the action executes only when no OnClick is set.
    if (OnClick) OnClick(this);
    else if (FActionLink) FActionLink->Execute(this);
}

void TControl::InitiateAction()
{
    if (FActionLink) FActionLink->Update();
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value)
{
    if (Value == Action()) return;
    // The old action stops sending free notifications to this control.
    if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) {
        FActionLink = std::make_unique<TControlActionLink>(this);
        // Later changes of the action copy every property, with no check against defaults.
        FActionLink->OnChange = [this](TObject* Sender) { ActionChange(Sender, false); };
    }
    FActionLink->SetAction(Value);
    Value->FreeNotification(this);
    // While either side is loading, only properties still at their defaults are taken from the
    // action, so values already set on the control survive.
    const bool loading =
        ComponentState().Contains(csLoading) || Value->ComponentState().Contains(csLoading);
    ActionChange(Value, loading);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    // With CheckDefaults, the caption is taken only when empty, Enabled and Visible only while
    // still true, and the hint only when empty.
    if (!CheckDefaults || Caption().empty()) SetCaption(action->Caption());
    if (!CheckDefaults || FEnabled) SetEnabled(action->Enabled());
    if (!CheckDefaults || Hint.empty()) Hint = action->Hint();
    if (!CheckDefaults || FVisible) SetVisible(action->Visible());
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift)
{
    const rtl::TPoint p = PointOf(Message.LParam);
    // Shift adds ssDouble for double clicks to the state read from the message's key flags.
    MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button)
{
    const rtl::TPoint p = PointOf(Message.LParam);
    MouseUp(Button, KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::WMMouseButton(TMessage& Message)
{
    // The window's default processing runs before the events.
    DefaultHandler(Message);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const bool dbl = Message.Msg == WM_LBUTTONDBLCLK;
        // Capture while the left button is held lets the release arrive even outside the control;
        // csClicked marks that the press began here.
        if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
        if (ControlStyle.Contains(csClickEvents)) ControlState.Include(csClicked);
        ControlState.Include(csLButtonDown);
        // DblClick fires before the MouseDown of the second press.
        if (dbl && ControlStyle.Contains(csClickEvents)) DblClick();
        DoMouseDown(Message, mbLeft, dbl ? TShiftState(ssDouble) : TShiftState());
        break;
    }
    case WM_LBUTTONUP:
        ControlState.Exclude(csLButtonDown);
        if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
        if (ControlState.Contains(csClicked)) {
            ControlState.Exclude(csClicked);
            // Click fires only if the release lands inside the client area: pressed at (5, 5) and
            // released at (-3, 5) gives no Click.
            if (rtl::PtInRect(ClientRect(), PointOf(Message.LParam))) Click();
        }
        DoMouseUp(Message, mbLeft);
        break;
    case WM_RBUTTONDOWN: DoMouseDown(Message, mbRight, {}); break;
    case WM_RBUTTONDBLCLK: DoMouseDown(Message, mbRight, ssDouble); break;
    case WM_RBUTTONUP: {
        DoMouseUp(Message, mbRight);
        // The context menu follows the right button's release, at the screen point.
        const rtl::TPoint s = ClientToScreen(PointOf(Message.LParam));
        auto* self = dynamic_cast<TWinControl*>(this);
        // WParam names the window: the control's own, or its parent's for a non-windowed control.
        // Handle() creates it if needed.
        HWND h = self ? self->Handle() : FParent ? FParent->Handle() : nullptr;
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(s.X, s.Y));
        break;
    }
    case WM_MBUTTONDOWN: DoMouseDown(Message, mbMiddle, {}); break;
    case WM_MBUTTONDBLCLK: DoMouseDown(Message, mbMiddle, ssDouble); break;
    case WM_MBUTTONUP: DoMouseUp(Message, mbMiddle); break;
    default: break;
    }
}

void TControl::WMMouseMove(TMessage& Message)
{
    DefaultHandler(Message);
    const rtl::TPoint p = PointOf(Message.LParam);
    MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::WMMouseWheel(TMessage& Message) { DefaultHandler(Message); }

void TControl::WMSetText(TMessage& Message) { DefaultHandler(Message); }

void TControl::WMCancelMode(TMessage& Message)
{
    DefaultHandler(Message);
    // Cancel mode drops capture and any pending click, so a later release calls no Click.
    if (MouseCapture()) SetMouseCapture(false);
    ControlState.Exclude(csClicked);
    ControlState.Exclude(csLButtonDown);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMVisibleChanged(TMessage&)
{
    // A hidden control stops counting as under the pointer or as the capture owner.
    if (!FVisible && gMouseControl == this) gMouseControl = nullptr;
    if (!FVisible && gCaptureControl == this) SetCaptureControl(nullptr);
    if (FParent && FParent->HandleAllocated() && FWidth > 0 && FHeight > 0) {
        const RECT r = BoundsRect();
        // The area is erased so whatever lay under the control is repainted.
        InvalidateRect(FParent->Handle(), &r, TRUE);
    }
}

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&)
{
    if (!FParentFont || !FParent) return;
    // The counter is restored on both paths, so FontChanged keeps ParentFont on while the parent's
    // font is assigned.
    ++FFontChanging;
    try {
        FFont->Assign(FParent->Font());
    } catch (...) {
        --FFontChanging;
        throw;
    }
    --FFontChanging;
}

void TControl::CMParentColorChanged(TMessage&)
{
    if (!FParentColor || !FParent) return;
    if (FColor == FParent->Color()) return;
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED);
}

void TControl::CMMouseEnter(TMessage& Message)
{
    // The enter is passed up through every ancestor, with LParam naming the control actually
    // entered. OnMouseEnter fires only for the control's own enter, where LParam is 0.
    if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message)
{
    if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
    if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

// By default every point inside the bounds is a hit. ControlAtPos skips a control whose hit test
// returns 0.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>())
{
    // The object instance is a window procedure bound to this control that calls MainWndProc.
    // InitWndProc installs it on the new window, and the destructor frees it after teardown.
    FObjectInstance = MakeObjectInstance([this](HWND h, UINT m, WPARAM w, LPARAM l) { return MainWndProc(h, m, w, l); });
    FBrush->SetColor(Color());
}

TWinControl::~TWinControl()
{
    BeforeDestruction();
    if (FObjectInstance) FreeObjectInstance(FObjectInstance);
}

void TWinControl::ControlTeardown()
{
    // The form drops any focus it keeps on this control or its children before they are freed.
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, true);
    // Children are freed from last to first. RemoveControl shrinks the list, which ends the loop.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        RemoveControl(c);
        c->Free();
    }
    // The window goes after the children, which have already left the list.
    DestroyHandle();
    TControl::ControlTeardown();
}

LRESULT TWinControl::MainWndProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    TMessage m;
    m.Msg = msg;
    m.WParam = w;
    m.LParam = l;
    try {
        // Exceptions from handlers stop here and never pass back into the window system;
        // HandleWindowProcException reports them from inside this catch.
        WindowProc(m);
    } catch (...) {
        // A paint that failed before it validated the window would come back with
        // every message the loop takes: validate it, as BeginPaint would have, so the
        // failure is reported once.
        if (msg == WM_PAINT && IsWindow(h))
            RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOINTERNALPAINT | RDW_NOCHILDREN);
        HandleWindowProcException(this);
    }
    return m.Result;
}

LRESULT TWinControl::InitWndProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // Only a message arriving while CreateWindowHandle has set gCreationControl binds a window. It
    // records handle and control, swaps in the object instance and forwards that same message to
    // it. Any other window of the class gets DefWindowProc.
    TWinControl* c = gCreationControl;
    if (!c) return DefWindowProc(h, msg, w, l);
    gCreationControl = nullptr;
    c->FHandle = h;
    HandleMap()[h] = c;
    SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(c->FObjectInstance));
    return CallWindowProc(c->FObjectInstance, h, msg, w, l);
}

HWND TWinControl::Handle()
{
    // The window is created on demand, parents first, since CreateParams needs the parent's
    // handle.
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle) return;
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (ControlStyle.Contains(csAcceptsControls)) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    if (!Enabled()) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // Without a parent control, the window hangs under FParentWindow.
    Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
    // A class name is registered only once, so the class settings come from the first control of
    // that class to be created; later ones change nothing.
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | (ControlStyle.Contains(csDoubleClicks) ? CS_DBLCLKS : 0);
    // CreateWnd copies this into FDefWndProc; descendants may replace it with a stock procedure.
    Params.WindowClass.lpfnWndProc = &DefWindowProc;
    Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    Params.WinClassName = ClassName();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    // InitWndProc normally sets FHandle during the first message; the check below covers a window
    // whose creation messages did not reach it.
    gCreationControl = this;
    HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                            Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, nullptr,
                            Params.Param);
    gCreationControl = nullptr;
    if (h && !FHandle) {
        FHandle = h;
        HandleMap()[h] = this;
    }
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // A child window needs a parent window, and CreateParams gives none for a detached control
    // without FParentWindow.
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
    // Set before CreateWindowHandle, so DefaultHandler already passes the creation messages to the
    // right procedure.
    FDefWndProc = params.WindowClass.lpfnWndProc;
    WNDCLASS existing;
    if (!GetClassInfo(nullptr, params.WinClassName.c_str(), &existing)) {
        WNDCLASS wc = params.WindowClass;
        // The class starts at InitWndProc, which binds each new window to its control.
        wc.lpfnWndProc = &TWinControl::InitWndProc;
        wc.lpszClassName = params.WinClassName.c_str();
        if (!RegisterClass(&wc)) throw EOutOfResources(u"Cannot register the window class " + params.WinClassName);
    }
    CreateWindowHandle(params);
    if (!FHandle) throw EOutOfResources(u"Error creating window for " + ClassName());
}

void TWinControl::CreateHandle()
{
    if (FHandle) return;
    CreateWnd();
    // Keep the window's z-order among its siblings the order of the control list.
    if (FParent) {
        auto& list = FParent->FControls;
        auto it = std::find(list.begin(), list.end(), this);
        HWND above = HWND_TOP;
        // Controls later in the list lie above this one, so the window goes just under the first
        // later sibling that already has a window, or to the top if there is none. SetWindowPos
        // puts a window behind the one it is given.
        for (auto j = it == list.end() ? it : it + 1; j != list.end(); ++j)
            if (auto* w = dynamic_cast<TWinControl*>(*j); w && w->FHandle) {
                above = w->FHandle;
                break;
            }
        SetWindowPos(FHandle, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Anchor references are retaken now that ClientRect reflects the window's real client area.
    for (TControl* c : FControls) c->UpdateAnchorRules();
}

void TWinControl::DestroyWnd()
{
    // IsWindow guards against a window the system has already destroyed.
    if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
}

void TWinControl::DestroyHandle()
{
    if (!FHandle) return;
    ControlState.Include(csDestroyingHandle);
    // Child windows go first, while this window still exists.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
    ControlState.Exclude(csDestroyingHandle);
    if (FHandle) {
        // The window went without WM_NCDESTROY (the window system was reset).
        HandleMap().erase(FHandle);
        FHandle = nullptr;
    }
    // Showing is cleared, so UpdateShowing will create and show the window again.
    FShowing = false;
}

void TWinControl::RecreateWnd()
{
    if (!FHandle) return;
    // The window is rebuilt from fresh CreateParams only if the control and its parents still
    // show. Otherwise creation waits until a handle is next needed.
    DestroyHandle();
    UpdateShowing();
}

void TWinControl::SetParentWindow(HWND Value)
{
    // Only a control without a parent control can hang under a foreign window. An existing window
    // is destroyed so it is recreated under the new one.
    if (FParent || FParentWindow == Value) return;
    if (FHandle) DestroyHandle();
    FParentWindow = Value;
    UpdateShowing();
}

void TWinControl::UpdateShowing()
{
    // Showing needs every parent showing, and at the root a form or a parent window.
    for (TControl* c = FParent; c; c = c->FParent) {
        // FParent is declared TWinControl*, so the cast holds.
        auto* w = static_cast<TWinControl*>(c);
        if (!w->FShowing) {
            // Under a parent that is not showing, this control stops showing but keeps its window.
            if (FShowing) {
                FShowing = false;
                if (FHandle) Perform(CM_SHOWINGCHANGED);
            }
            return;
        }
    }
    // A detached control that is neither a form nor under a parent window never shows.
    if (!FParent && !FParentWindow && !dynamic_cast<TCustomForm*>(this)) return;
    const bool show = FVisible && !ComponentState().Contains(csDestroying);
    if (show) {
        // The window is made before CM_SHOWINGCHANGED shows it.
        if (!FHandle) CreateHandle();
    }
    if (FShowing != show) {
        FShowing = show;
        try {
            Perform(CM_SHOWINGCHANGED);
        } catch (...) {
            // A failing handler leaves the flag as it was before.
            FShowing = !show;
            throw;
        }
    }
    // A copy is walked, since showing a child can change the list.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

bool TWinControl::IsShowing() const { return FShowing; }

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_NCDESTROY: WMNCDestroy(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case WM_MOUSELEAVE: WMMouseLeave(Message); break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); break;
    case CN_CHAR: CNChar(Message); break;
    case CN_SYSCHAR: CNSysChar(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_RECREATEWND: CMRecreateWnd(Message); break;
    case CM_CHILDKEY:
        // CM_CHILDKEY climbs to the root. CNKeyDown sends it first, and a nonzero result at any
        // level consumes the key.
        if (FParent) FParent->WindowProc(Message);
        break;
    case WM_NOTIFY: {
        // A child window's notification goes back to the control that owns it.
        const auto* hdr = reinterpret_cast<const win::NMHDR*>(Message.LParam);
        TWinControl* from = hdr ? FindControl(hdr->hwndFrom) : nullptr;
        // WM_NOTIFY reaches the parent of the window that sent it. A tab control's selection
        // notification therefore arrives at its parent and is returned to the tab control as
        // CN_NOTIFY.
        if (from && from != this) Message.Result = from->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
        else DefaultHandler(Message);
        break;
    }
    case CM_FONTCHANGED:
        TControl::Dispatch(Message);
        // Children with ParentFont follow the new font.
        NotifyControls(CM_PARENTFONTCHANGED);
        break;
    case CM_COLORCHANGED:
        // The brush gets the new color before the repaint that uses it.
        FBrush->SetColor(Color());
        TControl::Dispatch(Message);
        NotifyControls(CM_PARENTCOLORCHANGED);
        break;
    default: TControl::Dispatch(Message); break;
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    // Without a window, TControl's text storage answers.
    if (!FHandle) {
        TControl::DefaultHandler(Message);
        return;
    }
    if (Message.Msg == WM_SETTEXT) {
        const auto* p = reinterpret_cast<const char16_t*>(Message.LParam);
        // FText follows the window text, so CreateParams can give it to a recreated window.
        FText = p ? String(p) : String();
    }
    Message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : &DefWindowProc, FHandle, Message.Msg, Message.WParam,
                                    Message.LParam);
}

void TWinControl::WndProc(TMessage& Message)
{
    const UINT msg = Message.Msg;
    // Mouse messages over a non-windowed child are forwarded to it with coordinates shifted to its
    // origin: a click at (15, 25) over a label at (10, 20) reaches the label as (5, 5). Wheel
    // messages are not forwarded.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
        // Mouse messages of the window go to the non-windowed child concerned.
        TControl* target = nullptr;
        if (FHandle && win::GetCapture() == FHandle) {
            TControl* cap = GetCaptureControl();
            // While this window holds capture, only a capturing child gets the messages; otherwise
            // this control handles them.
            if (cap && cap != this && cap->Parent() == this) target = cap;
        } else {
            target = ControlAtPos(PointOf(Message.LParam), false);
        }
        // Windowed children receive their messages through their own windows.
        if (target && !IsWindowed(target)) {
            const rtl::TPoint p = PointOf(Message.LParam);
            Message.Result = target->Perform(msg, Message.WParam, MAKELPARAM(p.X - target->Left(), p.Y - target->Top()));
            return;
        }
    }
    TControl::WndProc(Message);
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount()) RaiseListIndexError(Index);
    return FControls[Index];
}

void TWinControl::InsertControl(TControl* AControl)
{
    // A control already here is not inserted twice.
    if (!AControl || AControl->FParent == this) return;
    FControls.push_back(AControl);
    auto* win = dynamic_cast<TWinControl*>(AControl);
    // Windowed children join the end of the tab order.
    if (win) FTabList.push_back(win);
    AControl->FParent = this;
    // While the control is being read, inherited color, font and hint are not pushed into it.
    if (!AControl->ComponentState().Contains(csReading)) {
        AControl->Perform(CM_PARENTCOLORCHANGED);
        AControl->Perform(CM_PARENTFONTCHANGED);
        if (AControl->FParentShowHint) AControl->FShowHint = ShowHint();
    }
    AControl->UpdateAnchorRules();
    if (win) win->UpdateShowing();
    else AControl->Invalidate();
    AlignChildren(AControl);
    // CM_CONTROLCHANGE with TRUE marks an insertion; RemoveControl sends FALSE for a removal.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end()) return;
    // Sent while the control is still in the list.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, true);
        // A detached windowed control keeps no window.
        win->DestroyHandle();
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
    } else {
        AControl->Invalidate();
    }
    if (gMouseControl == AControl) gMouseControl = nullptr;
    // Searched again, because the notifications and handle destruction above can change the list.
    it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it != FControls.end()) FControls.erase(it);
    AControl->FParent = nullptr;
    Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const
{
    for (TControl* c = Control; c; c = c->FParent)
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const rtl::TPoint& Pos, bool AllowDisabled, bool AllowWinControls)
{
    // Searched from the end of the list, so the topmost control at the point wins. The hit test
    // gets the point in the child's coordinates.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->FVisible || (!AllowDisabled && !c->FEnabled)) continue;
        if (!AllowWinControls && IsWindowed(c)) continue;
        if (!rtl::PtInRect(c->BoundsRect(), Pos)) continue;
        if (c->Perform(CM_HITTEST, 0, MAKELPARAM(Pos.X - c->FLeft, Pos.Y - c->FTop)) != 0) return c;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message)
{
    // A copy is walked so handlers can change the list; controls removed meanwhile are skipped.
    // The first nonzero Result ends the broadcast as handled.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
        c->WindowProc(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(UINT Msg)
{
    TMessage m;
    m.Msg = Msg;
    Broadcast(m);
}

void TWinControl::Realign() { AlignChildren(); }

void TWinControl::EnableAlign()
{
    // Nesting is counted; a deferred realignment runs when the count returns to 0.
    if (FAlignLevel > 0) --FAlignLevel;
    if (FAlignLevel == 0 && ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::AlignChildren(TControl* AControl)
{
    // Alignment is deferred while disabled, already running or destroying; csAlignmentNeeded
    // records the request.
    if (FAlignLevel > 0 || FAligning || ComponentState().Contains(csDestroying)) {
        ControlState.Include(csAlignmentNeeded);
        return;
    }
    FAligning = true;
    ControlState.Include(csAligning);
    try {
        rtl::TRect r = ClientRect();
        // Descendants shrink the area here, as the tab control does to leave room for its tabs.
        AdjustClientRect(r);
        AlignControls(AControl, r);
    } catch (...) {
        FAligning = false;
        ControlState.Exclude(csAligning);
        throw;
    }
    FAligning = false;
    ControlState.Exclude(csAligning);
    ControlState.Exclude(csAlignmentNeeded);
}

void TWinControl::AlignControls(TControl* AControl, rtl::TRect& Rect)
{
    // Anchored controls keep their distances to the sides they are anchored to.
    const rtl::TRect client = ClientRect();
    // Anchored children move by how much the client size has changed since their anchor rules were
    // recorded. When a parent grows from 300 to 400 wide, a control anchored right only moves 100
    // right. One anchored left and right grows 100 wider, and one anchored on neither side moves
    // 50.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        if (c->FAlign != alNone || !c->FAnchorRulesSet) continue;
        const TAnchors a = c->FAnchors;
        // Left and top anchors need no adjustment.
        if (a == TAnchors{akLeft, akTop}) continue;
        const int dx = client.Width() - c->FAnchorParentSize.cx;
        const int dy = client.Height() - c->FAnchorParentSize.cy;
        const rtl::TRect& b = c->FAnchorBounds;
        int l = b.Left, t = b.Top, w = b.Width(), h = b.Height();
        if (a.Contains(akRight)) {
            if (a.Contains(akLeft)) w += dx;
            else l += dx;
        } else if (!a.Contains(akLeft)) {
            l += dx / 2;
        }
        if (a.Contains(akBottom)) {
            if (a.Contains(akTop)) h += dy;
            else t += dy;
        } else if (!a.Contains(akTop)) {
            t += dy / 2;
        }
        c->SetBounds(l, t, w, h);
    }
    // Top and bottom controls take the full width first, left and right controls then share the
    // height left between them, and client controls fill the rest.
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign align : order) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FAlign == align && c->FVisible) list.push_back(c);
        // Within one side the controls keep their positions' order.
        // The control that asked for the alignment (just moved or inserted) goes first
        // among equals.
        auto key = [align](TControl* c) {
            switch (align) {
            case alTop: return c->FTop;
            // Bottom and right keys are negated outer edges, so the control nearest that edge is
            // placed first and sits outermost.
            case alBottom: return -(c->FTop + c->FHeight);
            case alLeft: return c->FLeft;
            case alRight: return -(c->FLeft + c->FWidth);
            default: return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
            const int ka = key(a), kb = key(b);
            if (ka != kb) return ka < kb;
            return a == AControl && b != AControl;
        });
        for (TControl* c : list) {
            // The remaining area shrinks with each control, and the sizes given never go below 0.
            const int w = std::max(Rect.Width(), 0);
            const int h = std::max(Rect.Height(), 0);
            switch (align) {
            case alTop:
                c->SetBounds(Rect.Left, Rect.Top, w, c->FHeight);
                Rect.Top += c->FHeight;
                break;
            case alBottom:
                c->SetBounds(Rect.Left, Rect.Bottom - c->FHeight, w, c->FHeight);
                Rect.Bottom -= c->FHeight;
                break;
            case alLeft:
                c->SetBounds(Rect.Left, Rect.Top, c->FWidth, h);
                Rect.Left += c->FWidth;
                break;
            case alRight:
                c->SetBounds(Rect.Right - c->FWidth, Rect.Top, c->FWidth, h);
                Rect.Right -= c->FWidth;
                break;
            case alClient: c->SetBounds(Rect.Left, Rect.Top, w, h); break;
            default: break;
            }
        }
    }
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value) return;
    FTabStop = Value;
    if (FHandle) {
        const LONG_PTR style = GetWindowLong(FHandle, GWL_STYLE);
        // A live window gets the style bit changed in place.
        SetWindowLong(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const
{
    if (!FParent) return -1;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (!FParent) return;
    auto& list = FParent->FTabList;
    const int cur = TabOrder();
    if (cur < 0) return;
    const int count = static_cast<int>(list.size());
    // An out-of-range value moves the control to the end: with four entries, 7 becomes 3.
    if (Value < 0 || Value >= count) Value = count - 1;
    if (Value == cur) return;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + Value, this);
}

bool TWinControl::CanFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (TControl* c = this; c != form; c = c->FParent)
        if (!c->FVisible || !c->FEnabled) return false;
    // Every control from this one up to the form must be visible and enabled, and then the form
    // itself.
    return form->FVisible && form->FEnabled;
}

// Focus on a child window does not count.
bool TWinControl::Focused() { return FHandle && win::GetFocus() == FHandle; }

void TWinControl::SetFocus()
{
    // On a form, the form manages focus; otherwise the control needs a parent window.
    if (TCustomForm* form = GetParentForm(this)) {
        form->FocusControl(this);
        return;
    }
    if (!FParentWindow && !FParent) throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
    win::SetFocus(Handle());
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List)
{
    // Depth first, with each control before its own children.
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    // A control not in the list starts the search at the end it would step away from, so a forward
    // search begins at index 0.
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    // The do-while visits all n entries, ending with the starting control itself.
    do {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[i];
        if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this)) return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // When tab stops are not checked, only direct children qualify.
    if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    Constraints()->Apply(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Windowed controls move their window instead of invalidating the parent; a minimized window
    // is not moved.
    if (FHandle && !IsIconic(FHandle))
        SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(FParent && FParent->FAligning)) {
        UpdateAnchorRules();
        RequestAlign();
    }
    if (sized) {
        // A size change realigns the control's own children.
        Realign();
        Resize();
    }
}

void TWinControl::UpdateBounds()
{
    if (!FHandle || IsIconic(FHandle)) return;
    RECT r;
    GetWindowRect(FHandle, &r);
    // A child window's screen rectangle is mapped into its parent's client coordinates to match
    // FLeft and FTop.
    if (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) MapWindowRect(nullptr, GetParent(FHandle), &r);
    if (r == BoundsRect()) return;
    const bool sized = r.Width() != FWidth || r.Height() != FHeight;
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
    if (!(FParent && FParent->FAligning)) {
        UpdateAnchorRules();
        RequestAlign();
    }
    if (sized) {
        Realign();
        Resize();
    }
}

rtl::TRect TWinControl::ClientRect()
{
    // Before the window exists, the client area equals the bounds.
    if (!FHandle) return TControl::ClientRect();
    RECT r;
    GetClientRect(FHandle, &r);
    return r;
}

rtl::TPoint TWinControl::ClientOrigin()
{
    if (!FHandle) return TControl::ClientOrigin();
    POINT p{0, 0};
    win::ClientToScreen(FHandle, &p);
    return p;
}

void TWinControl::SetClientSize(int W, int H)
{
    // The window is created first, so the frame, and with it the client size, is known.
    if (!FHandle && (FParent || FParentWindow || dynamic_cast<TCustomForm*>(this))) HandleNeeded();
    TControl::SetClientSize(W, H);
}

void TWinControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    TControl::SetParent(AParent);
}

void TWinControl::Invalidate()
{
    if (FHandle) InvalidateRect(FHandle, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update()
{
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintHandler(HDC DC)
{
    // Opaque non-windowed children are clipped out before painting. The DC is restored on both
    // paths, so the children then paint with the full clip.
    const int saved = SaveDC(DC);
    // Opaque children cover their part: the control need not paint under them.
    for (TControl* c : FControls)
        if (!IsWindowed(c) && c->FVisible && c->ControlStyle.Contains(csOpaque))
            ExcludeClipRect(DC, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
    try {
        PaintWindow(DC);
    } catch (...) {
        RestoreDC(DC, saved);
        throw;
    }
    RestoreDC(DC, saved);
    PaintControls(DC, nullptr);
}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
    // Painting starts at First, or at the start of the list, and follows list order, so later
    // controls paint over earlier ones.
    auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
    std::vector<TControl*> list(it, FControls.end());
    for (TControl* c : list) {
        if (IsWindowed(c) || !c->FVisible || c->FWidth <= 0 || c->FHeight <= 0) continue;
        // A control removed by an earlier paint is skipped.
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
        const int saved = SaveDC(DC);
        IntersectClipRect(DC, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
        RECT box;
        // Controls outside the clip are skipped. For the rest, the origin moves so each paints
        // from (0, 0).
        if (GetClipBox(DC, &box) != NULLREGION) {
            OffsetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
            try {
                c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
            } catch (...) {
                RestoreDC(DC, saved);
                throw;
            }
        }
        RestoreDC(DC, saved);
    }
}

void TWinControl::PaintTo(HDC DC, int X, int Y)
{
    const int saved = SaveDC(DC);
    // The control paints into DC at offset (X, Y), background first and without BeginPaint, and
    // then each visible windowed child paints at its own offset.
    OffsetViewportOrgEx(DC, X, Y, nullptr);
    IntersectClipRect(DC, 0, 0, FWidth, FHeight);
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FVisible) w->PaintTo(DC, X + w->FLeft, Y + w->FTop);
}

void TWinControl::WMPaint(TMessage& Message)
{
    // A DC in WParam comes from PaintControls or PaintTo and is painted directly, without
    // BeginPaint.
    if (Message.WParam) {
        PaintHandler(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
    if (!FHandle) return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    try {
        PaintHandler(dc);
    } catch (...) {
        // EndPaint runs on both paths, so the window is validated.
        EndPaint(FHandle, &ps);
        throw;
    }
    EndPaint(FHandle, &ps);
}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc) {
        DefaultHandler(Message);
        return;
    }
    // Fills the client area with the control's color. A result of 1 tells the system the
    // background is erased.
    const RECT r = ClientRect();
    FBrush->SetColor(Color());
    win::FillRect(dc, &r, FBrush->Handle());
    Message.Result = 1;
}

void TWinControl::WMWindowPosChanged(TMessage& Message)
{
    DefaultHandler(Message);
    // After the window moves, the fields follow its real position and size.
    UpdateBounds();
}

void TWinControl::WMSize(TMessage& Message)
{
    DefaultHandler(Message);
    // The client area can change while the window keeps its size (a frame that comes
    // back after a restore): the children follow the client area, not the bounds.
    Realign();
}

void TWinControl::WMSetCursor(TMessage& Message)
{
    // Only the client area of this window is handled. Screen's cursor overrides any control's, and
    // when none is set the control under the pointer chooses.
    if (LOWORD(static_cast<uintptr_t>(Message.LParam)) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        if (cursor == crDefault) {
            POINT p;
            GetCursorPos(&p);
            TControl* c = ControlAtPos(ScreenToClient(p), false);
            cursor = c ? c->Cursor() : Cursor();
        }
        // With crDefault everywhere, the default processing sets the class cursor.
        if (cursor != crDefault && Screen) {
            win::SetCursor(Screen->Cursors(cursor));
            Message.Result = TRUE;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    // When the form refuses to focus the control, the message goes no further.
    if (form && !form->SetFocusedControl(this)) return;
    DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

bool TWinControl::DoKeyDown(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview the form sees the key first; if the form consumed it, the control does not.
    if (form && form != this && form->KeyPreview && static_cast<TWinControl*>(form)->DoKeyDown(Message)) return true;
    uint16_t key = static_cast<uint16_t>(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    KeyDown(key, shift);
    // A handler consumes the key by setting it to 0; a changed key is written back for the default
    // processing.
    if (key == 0) return true;
    Message.WParam = key;
    return false;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && static_cast<TWinControl*>(form)->DoKeyUp(Message)) return true;
    uint16_t key = static_cast<uint16_t>(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    if (key == 0) return true;
    Message.WParam = key;
    return false;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && static_cast<TWinControl*>(form)->DoKeyPress(Message)) return true;
    char16_t ch = static_cast<char16_t>(Message.WParam);
    KeyPress(ch);
    if (ch == 0) return true;
    Message.WParam = ch;
    return false;
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    if (DoKeyDown(Message)) return;
    // Shift+F10 and the menu key ask for the context menu at no point: (-1, -1).
    const bool shiftF10 = Message.WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0;
    if (shiftF10 || Message.WParam == VK_APPS) {
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(-1, -1));
        Message.Result = 0;
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message)
{
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMNCDestroy(TMessage& Message)
{
    DefaultHandler(Message);
    // The window is gone: the handle is unmapped and the control no longer counts as showing.
    if (FHandle) HandleMap().erase(FHandle);
    FHandle = nullptr;
    FShowing = false;
}

void TWinControl::WMCaptureChanged(TMessage& Message)
{
    // Capture moved to another window, so the record is dropped when it named this control or one
    // of its children.
    if (reinterpret_cast<HWND>(Message.LParam) != FHandle && gCaptureControl &&
        (gCaptureControl == this || gCaptureControl->Parent() == this))
        gCaptureControl = nullptr;
    DefaultHandler(Message);
}

void TWinControl::WMMouseLeave(TMessage& Message)
{
    // Leaving this window ends the stay of this control, of a non-windowed child, or of a control
    // tracked through this window, such as a disabled child.
    if (gMouseControl && (gMouseControl == this || (gMouseControl->Parent() == this && !IsWindowed(gMouseControl)) ||
                          (FHandle && gMouseWindow == FHandle))) {
        TControl* old = gMouseControl;
        gMouseControl = nullptr;
        SendEnterLeave(old, CM_MOUSELEAVE);
    }
    DefaultHandler(Message);
}

void TWinControl::CNKeyDown(TMessage& Message)
{
    // Result stays 1, meaning handled, on every path that returns early.
    Message.Result = 1;
    if (!ComponentState().Contains(csDesigning)) {
        if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
        LRESULT mask = 0;
        switch (static_cast<int>(Message.WParam)) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
        default: break;
        }
        // A special key goes to the form as a dialog key only when the control wants it neither
        // through CM_WANTSPECIALKEY nor through its dialog code. The form's broadcast can then let
        // a handler such as TPageControl::CMDialogKey claim it.
        if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0) {
            if (TCustomForm* form = GetParentForm(this);
                form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
                return;
        }
    }
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage& Message)
{
    Message.Result = 1;
    // Characters the control does not claim are offered to the form as dialog characters.
    if (!ComponentState().Contains(csDesigning) && (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        if (TCustomForm* form = GetParentForm(this);
            form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
            return;
    }
    Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message)
{
    Message.Result = 0;
    // Alt+Space is not offered to the form and goes on to default processing.
    if (Message.WParam == VK_SPACE) return;
    if (TCustomForm* form = GetParentForm(this))
        Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

void TWinControl::CMShowingChanged(TMessage&)
{
    if (!FHandle) return;
    // Only visibility changes: no move, size, z-order change or activation.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage& Message)
{
    TControl::CMVisibleChanged(Message);
    if (!FVisible && FParent)
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
    UpdateShowing();
}

void TWinControl::CMEnabledChanged(TMessage& Message)
{
    if (!Enabled() && FParent)
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
    if (FHandle) EnableWindow(FHandle, Enabled());
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMTextChanged(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMRecreateWnd(TMessage&) { RecreateWnd(); }

bool IsKeyMessage(const MSG& Msg)
{
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
    // The key goes to the capturing window's control if there is one, else to the control of the
    // message's window or its nearest ancestor with one. A nonzero result from the CN_ message
    // means handled.
    HWND h = win::GetCapture();
    if (!h) h = Msg.hwnd;
    TWinControl* c = nullptr;
    while (h && !(c = FindControl(h))) h = GetParent(h);
    if (!c) return false;
    return c->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// ---------------------------------------------------------------------------
// TControlCanvas, TGraphicControl, TCustomControl

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value)
{
    if (FControl == Value) return;
    FreeHandle();
    FControl = Value;
}

void TControlCanvas::CreateHandle()
{
    if (!FControl) return;
    HDC dc = nullptr;
    HWND h = nullptr;
    // A windowed control draws on its own window's DC. A non-windowed one draws on its parent's
    // DC, with the origin moved to the control and clipped to its size.
    if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
        h = w->Handle();
        dc = GetDC(h);
    } else if (FControl->Parent()) {
        h = FControl->Parent()->Handle();
        dc = GetDC(h);
        if (dc) {
            SetViewportOrgEx(dc, FControl->Left(), FControl->Top(), nullptr);
            IntersectClipRect(dc, 0, 0, FControl->Width(), FControl->Height());
        }
    }
    if (!dc) return;
    FOwnDC = dc;
    FDCWindow = h;
    SetHandle(dc);
}

void TControlCanvas::FreeHandle()
{
    // Only a DC taken by CreateHandle is released; a DC set during painting is just detached.
    if (FOwnDC) {
        SetHandle(nullptr);
        ReleaseDC(FDCWindow, FOwnDC);
        FOwnDC = nullptr;
        FDCWindow = nullptr;
    } else {
        SetHandle(nullptr);
    }
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
    FCanvas->SetControl(this);
}

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) WMPaint(Message);
    else TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // Paints only into a DC passed by the parent's PaintControls, and a control being destroyed
    // does not paint.
    if (!dc || ComponentState().Contains(csDestroying)) return;
    // Any DC the canvas owns is released first. The painting DC is borrowed and detached again on
    // both paths, never released here.
    FCanvas->FreeHandle();
    FCanvas->Lock();
    FCanvas->SetHandle(dc);
    try {
        Paint();
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
        throw;
    }
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
    FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl()
{
    BeforeDestruction();
}

void TCustomControl::ControlTeardown()
{
    // The canvas DC is released before the window goes.
    FCanvas->FreeHandle();
    TWinControl::ControlTeardown();
}

void TCustomControl::PaintWindow(HDC DC)
{
    // Borrows the painting DC in the same way as TGraphicControl::WMPaint.
    FCanvas->FreeHandle();
    FCanvas->Lock();
    FCanvas->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
        throw;
    }
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
}

} // namespace vcl
