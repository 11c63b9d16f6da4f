// The stock scroll-bar control (see ScrollBar.h for its geometry and behaviour).
#include "platform/win/ScrollBar.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace win {

namespace detail {

namespace {

// The parts along the bar, numbered as SCROLLBARINFO's rgstate.
enum TPart { kNone = 0, kLineUp = 1, kPageUp = 2, kThumb = 3, kPageDown = 4, kLineDown = 5 };

struct TBarState {
    TScrollData Data;
    TPart Held = kNone;  // what the held button works on
    bool Over = false;   // the pointer is on the held part (an arrow or a page region)
    bool Ending = false; // the press is being ended (its notifications are under way)
    int TrackPos = 0;    // the position the dragged thumb stands for
    int Grip = 0;        // where along the thumb it was taken
    POINT Pointer;       // the pointer's latest place, client coordinates
};

// Per window; the windows are few and handles are never reused.
std::map<HWND, TBarState>& States()
{
    static std::map<HWND, TBarState> states;
    return states;
}

TBarState& State(HWND h) { return States()[h]; }

// The state of a window that still exists (a notification may have destroyed it).
TBarState* Lookup(HWND h)
{
    auto it = States().find(h);
    return it != States().end() && IsWindow(h) ? &it->second : nullptr;
}

constexpr UINT_PTR kRepeatTimer = 1;
constexpr LRESULT kWantArrows = 0x0001;

bool IsVertical(HWND h) { return (GetWindowLong(h, GWL_STYLE) & SBS_VERT) != 0; }

// a / b rounded to the nearest integer, for a >= 0 and b > 0.
int64_t RoundDiv(int64_t a, int64_t b) { return (2 * a + b) / (2 * b); }

struct TGeometry {
    bool Vertical = false;
    int Length = 0; // along the bar
    int Across = 0;
    int Arrow = 0;
    int TrackStart = 0;
    int TrackEnd = 0;
    int ThumbStart = 0; // ThumbStart == ThumbEnd: no thumb
    int ThumbEnd = 0;
    int64_t Scrollable = 0;

    bool HasThumb() const { return ThumbEnd > ThumbStart; }
    // The client rectangle of [from, to) along the bar.
    TRect Along(int from, int to) const
    {
        return Vertical ? TRect{0, from, Across, to} : TRect{from, 0, to, Across};
    }
    int AlongOf(POINT p) const { return Vertical ? p.Y : p.X; }
};

TGeometry Measure(HWND h, const TBarState& st)
{
    TGeometry g;
    RECT client{};
    GetClientRect(h, &client);
    g.Vertical = IsVertical(h);
    g.Length = g.Vertical ? client.Height() : client.Width();
    g.Across = g.Vertical ? client.Width() : client.Height();
    g.Arrow = std::min(GetSystemMetrics(g.Vertical ? SM_CYVSCROLL : SM_CXHSCROLL), g.Length / 2);
    g.TrackStart = g.Arrow;
    g.TrackEnd = g.Length - g.Arrow;
    const TScrollData& d = st.Data;
    g.Scrollable = int64_t(d.Max) - d.Min - std::max<int64_t>(int64_t(d.Page) - 1, 0);
    const int track = g.TrackEnd - g.TrackStart;
    if (g.Scrollable <= 0) return g;
    const int64_t span = int64_t(d.Max) - d.Min + 1;
    const int thumb = d.Page > 0 ? static_cast<int>(std::max<int64_t>(ScrollMinThumb, int64_t(track) * d.Page / span))
                                 : GetSystemMetrics(g.Vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (thumb > track) return g;
    const int pos = st.Held == kThumb ? st.TrackPos : d.Pos;
    g.ThumbStart = g.TrackStart + static_cast<int>(RoundDiv((int64_t(pos) - d.Min) * (track - thumb), g.Scrollable));
    g.ThumbEnd = g.ThumbStart + thumb;
    return g;
}

// The position a thumb starting at `start` stands for.
int PositionAt(const TGeometry& g, const TScrollData& d, int start)
{
    const int room = g.TrackEnd - g.TrackStart - (g.ThumbEnd - g.ThumbStart);
    if (room <= 0) return d.Min;
    const int64_t offset = std::clamp(start - g.TrackStart, 0, room);
    return static_cast<int>(d.Min + RoundDiv(offset * g.Scrollable, room));
}

// Whether the control ignores the mouse and the keys.
bool Inert(HWND h, const TGeometry& g) { return !IsWindowEnabled(h) || !g.HasThumb(); }

TPart PartAt(const TGeometry& g, int along)
{
    if (along < g.TrackStart) return kLineUp;
    if (along >= g.TrackEnd) return kLineDown;
    if (!g.HasThumb()) return kNone;
    if (along < g.ThumbStart) return kPageUp;
    if (along >= g.ThumbEnd) return kPageDown;
    return kThumb;
}

// Whether the pointer (client coordinates) is on the held part.
bool PointerOnHeld(HWND h, const TBarState& st, const TGeometry& g)
{
    RECT client{};
    GetClientRect(h, &client);
    return rtl::PtInRect(client, st.Pointer) && PartAt(g, g.AlongOf(st.Pointer)) == st.Held;
}

WPARAM RequestOf(TPart part)
{
    switch (part) {
    case kLineUp: return SB_LINEUP;
    case kPageUp: return SB_PAGEUP;
    case kPageDown: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
    }
}

void Notify(HWND h, WPARAM request, int pos = 0)
{
    if (const HWND parent = GetParent(h))
        SendMessage(parent, IsVertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(int(request), pos),
                    reinterpret_cast<LPARAM>(h));
}

// Ends a press: the capture and the repeats go, a drag tells where it ended, and
// SB_ENDSCROLL follows.
void Finish(HWND h)
{
    TBarState* st = Lookup(h);
    if (!st || st->Held == kNone || st->Ending) return;
    st->Ending = true;
    KillTimer(h, kRepeatTimer);
    if (GetCapture() == h) ReleaseCapture();
    // During SB_THUMBPOSITION the parent still reads the dragged position as nTrackPos.
    if (st->Held == kThumb) Notify(h, SB_THUMBPOSITION, st->TrackPos);
    if (!(st = Lookup(h))) return;
    st->Held = kNone;
    st->Over = false;
    st->Ending = false;
    InvalidateRect(h, nullptr, FALSE);
    Notify(h, SB_ENDSCROLL);
}

void Press(HWND h, POINT at)
{
    if ((GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) && GetFocus() != h) SetFocus(h);
    TBarState* st = Lookup(h);
    if (!st || st->Held != kNone) return;
    const TGeometry g = Measure(h, *st);
    const TPart part = Inert(h, g) ? kNone : PartAt(g, g.AlongOf(at));
    if (part == kNone) return;
    st->Held = part;
    st->Over = true;
    st->Pointer = at;
    SetCapture(h);
    InvalidateRect(h, nullptr, FALSE);
    if (part == kThumb) {
        st->TrackPos = st->Data.Pos;
        st->Grip = g.AlongOf(at) - g.ThumbStart;
        return;
    }
    SetTimer(h, kRepeatTimer, ScrollFirstDelay, nullptr);
    Notify(h, RequestOf(part));
}

void Move(HWND h, POINT at)
{
    TBarState* st = Lookup(h);
    if (!st || st->Held == kNone || st->Ending) return;
    st->Pointer = at;
    const TGeometry g = Measure(h, *st);
    if (st->Held == kThumb) {
        const int pos = PositionAt(g, st->Data, g.AlongOf(at) - st->Grip);
        if (pos == st->TrackPos) return;
        st->TrackPos = pos;
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, SB_THUMBTRACK, pos);
        return;
    }
    const bool over = PointerOnHeld(h, *st, g);
    if (over == st->Over) return;
    st->Over = over;
    InvalidateRect(h, nullptr, FALSE);
}

// The held arrow or page region repeats while the pointer stays on it.
void Repeat(HWND h)
{
    TBarState* st = Lookup(h);
    if (!st || st->Held == kNone || st->Held == kThumb || st->Ending) {
        KillTimer(h, kRepeatTimer);
        return;
    }
    SetTimer(h, kRepeatTimer, ScrollRepeatDelay, nullptr);
    const bool over = PointerOnHeld(h, *st, Measure(h, *st));
    if (over != st->Over) {
        st->Over = over;
        InvalidateRect(h, nullptr, FALSE);
    }
    if (over) Notify(h, RequestOf(st->Held));
}

// The request a key makes, or -1.
int KeyRequest(WPARAM vk)
{
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return int(SB_LINEUP);
    case VK_DOWN:
    case VK_RIGHT: return int(SB_LINEDOWN);
    case VK_PRIOR: return int(SB_PAGEUP);
    case VK_NEXT: return int(SB_PAGEDOWN);
    case VK_HOME: return int(SB_TOP);
    case VK_END: return int(SB_BOTTOM);
    default: return -1;
    }
}

// ---- Painting

void Fill(HDC dc, const TRect& r, int colour)
{
    if (r.Right > r.Left && r.Bottom > r.Top) FillRect(dc, &r, GetSysColorBrush(colour));
}

// One ring of a raised edge: light along the top and left, dark along the bottom and right.
void Ring(HDC dc, const TRect& r, int light, int dark)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    Fill(dc, TRect{r.Left, r.Top, r.Right - 1, r.Top + 1}, light);
    Fill(dc, TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, light);
    Fill(dc, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, dark);
    Fill(dc, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, dark);
}

void RaisedButton(HDC dc, const TRect& r)
{
    Fill(dc, r, COLOR_BTNFACE);
    Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

// A filled triangle pointing away from the bar's middle: up or left for the first
// arrow, down or right for the last; its apex at (x, y) offset by `shift`.
void Triangle(HDC dc, const TRect& r, bool vertical, bool first, int shift, int colour)
{
    const int rows = std::max(1, std::min(r.Width(), r.Height()) / 4);
    const int cx = r.Left + r.Width() / 2 + shift, cy = r.Top + r.Height() / 2 + shift;
    for (int i = 0; i < rows; ++i) {
        const int half = first ? i : rows - 1 - i;   // the row's half width
        const int at = (vertical ? cy : cx) - rows / 2 + i; // the row's place along the arrow
        const int mid = vertical ? cx : cy;
        Fill(dc, vertical ? TRect{mid - half, at, mid + half + 1, at + 1} : TRect{at, mid - half, at + 1, mid + half + 1},
             colour);
    }
}

void Arrow(HDC dc, const TRect& r, bool vertical, bool first, bool pressed, bool grey)
{
    if (pressed) {
        Fill(dc, r, COLOR_BTNFACE);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        RaisedButton(dc, r);
    }
    if (grey) {
        Triangle(dc, r, vertical, first, 1, COLOR_BTNHIGHLIGHT);
        Triangle(dc, r, vertical, first, 0, COLOR_GRAYTEXT);
    } else {
        Triangle(dc, r, vertical, first, pressed ? 1 : 0, COLOR_BTNTEXT);
    }
}

void Paint(HWND h, HDC dc)
{
    const TBarState& st = State(h);
    const TGeometry g = Measure(h, st);
    const bool grey = Inert(h, g);
    Fill(dc, g.Along(g.TrackStart, g.TrackEnd), COLOR_SCROLLBAR);
    if (st.Over && st.Held == kPageUp) Fill(dc, g.Along(g.TrackStart, g.ThumbStart), COLOR_BTNSHADOW);
    if (st.Over && st.Held == kPageDown) Fill(dc, g.Along(g.ThumbEnd, g.TrackEnd), COLOR_BTNSHADOW);
    Arrow(dc, g.Along(0, g.Arrow), g.Vertical, true, st.Over && st.Held == kLineUp, grey);
    Arrow(dc, g.Along(g.Length - g.Arrow, g.Length), g.Vertical, false, st.Over && st.Held == kLineDown, grey);
    if (!g.HasThumb()) return;
    const TRect thumb = g.Along(g.ThumbStart, g.ThumbEnd);
    RaisedButton(dc, thumb);
    if (GetFocus() == h) Fill(dc, TRect{thumb.Left + 2, thumb.Top + 2, thumb.Right - 2, thumb.Bottom - 2}, COLOR_BTNSHADOW);
}

void FillBarInfo(HWND h, SCROLLBARINFO& info)
{
    const TBarState& st = State(h);
    const TGeometry g = Measure(h, st);
    GetWindowRect(h, &info.rcScrollBar);
    info.dxyLineButton = g.Arrow;
    info.xyThumbTop = g.HasThumb() ? g.ThumbStart : 0;
    info.xyThumbBottom = g.HasThumb() ? g.ThumbEnd : 0;
    std::fill(std::begin(info.rgstate), std::end(info.rgstate), 0);
    if (Inert(h, g)) info.rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
    if (st.Held != kNone && (st.Held == kThumb || st.Over)) info.rgstate[st.Held] |= STATE_SYSTEM_PRESSED;
    if (!g.HasThumb() || g.ThumbStart == g.TrackStart) info.rgstate[kPageUp] |= STATE_SYSTEM_INVISIBLE;
    if (!g.HasThumb() || g.ThumbEnd == g.TrackEnd) info.rgstate[kPageDown] |= STATE_SYSTEM_INVISIBLE;
}

// Stores new scroll information and answers the previous position.
int Store(HWND h, const SCROLLINFO& si, bool redraw)
{
    TScrollData& d = State(h).Data;
    const int old = d.Pos;
    StoreScrollInfo(d, si);
    if (redraw) InvalidateRect(h, nullptr, FALSE);
    return old;
}

POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

} // namespace

LRESULT ScrollBarWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wParam, lParam);
    case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (si) Store(h, *si, wParam != 0);
        return State(h).Data.Pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si || !(si->fMask & SIF_ALL)) return FALSE;
        const TBarState& st = State(h);
        ReadScrollInfo(st.Data, *si, st.Held == kThumb ? st.TrackPos : st.Data.Pos);
        return TRUE;
    }
    case SBM_SETPOS: {
        SCROLLINFO si;
        si.fMask = SIF_POS;
        si.nPos = static_cast<int>(static_cast<intptr_t>(wParam));
        return Store(h, si, lParam != 0);
    }
    case SBM_GETPOS: return State(h).Data.Pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMin = static_cast<int>(static_cast<intptr_t>(wParam));
        si.nMax = static_cast<int>(lParam);
        const int old = Store(h, si, msg == SBM_SETRANGEREDRAW);
        return State(h).Data.Pos != old ? old : 0;
    }
    case SBM_GETRANGE: {
        const TScrollData& d = State(h).Data;
        if (auto* min = reinterpret_cast<int*>(wParam)) *min = d.Min;
        if (auto* max = reinterpret_cast<int*>(lParam)) *max = d.Max;
        return 0;
    }
    case SBM_GETSCROLLBARINFO: {
        auto* info = reinterpret_cast<SCROLLBARINFO*>(lParam);
        if (!info) return FALSE;
        FillBarInfo(h, *info);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second press acts as the first
        Press(h, PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE: Move(h, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: Finish(h); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != h) Finish(h);
        return 0;
    case WM_TIMER:
        if (wParam != kRepeatTimer) return DefWindowProc(h, msg, wParam, lParam);
        Repeat(h);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        const int request = KeyRequest(wParam);
        if (request < 0) return DefWindowProc(h, msg, wParam, lParam);
        if (!Inert(h, Measure(h, State(h)))) Notify(h, msg == WM_KEYDOWN ? WPARAM(request) : SB_ENDSCROLL);
        return 0;
    }
    case WM_GETDLGCODE: return kWantArrows;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PRINTCLIENT:
    case WM_PAINT: return PaintControl(h, msg, wParam, &Paint);
    default: return DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace detail

} // namespace win
