// Position, size, z-order, showing, layered windows and hit-testing by point.
//
// SetWindowPos sends, in order: WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING; the
// handler may change the WINDOWPOS, flags included), WM_NCCALCSIZE (TRUE) when the
// size or the frame changes (the client rectangle is taken from rgrc[0]), then applies
// the change, sends the pending WM_NCPAINT and WM_ERASEBKGND of what it exposed
// (unless SWP_NOREDRAW; WM_PAINT follows from the queue), and ends with
// WM_WINDOWPOSCHANGED, whose flags also carry SWP_NOCLIENTSIZE / SWP_NOCLIENTMOVE when
// the client area kept its size / place. The default handling of WM_WINDOWPOSCHANGED
// sends WM_MOVE and WM_SIZE accordingly. A nested SetWindowPos from inside these
// messages runs to completion; the outer call then applies its own values.
//
// ShowWindow sends WM_SHOWWINDOW before the change and sets WS_MINIMIZE/WS_MAXIMIZE
// before its SetWindowPos, so WM_NCCALCSIZE and WM_SIZE already see the new state.
// Its SetWindowPos flags: hiding NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW; showing
// NOSIZE|NOMOVE|SHOWWINDOW (+NOACTIVATE|NOZORDER for SW_SHOWNA/SW_SHOWNOACTIVATE and
// children); minimising NOCOPYBITS|SHOWWINDOW|FRAMECHANGED|NOACTIVATE|NOZORDER (all of
// $170), to (-32000, -32000) with the minimised size; maximising and restoring
// FRAMECHANGED|SHOWWINDOW|NOZORDER, never all of $170.
//
// Maximised placement: WM_GETMINMAXINFO is sent with ptMaxPosition = the top-left of
// the work area of the window's monitor (screen coordinates), ptMaxSize = its size and
// the tracking limits from the system metrics; the window goes to ptMaxPosition with
// ptMaxSize clamped by the tracking limits.
#include "platform/gr32/Blend.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>

namespace win {

using namespace detail;

namespace detail {

void NotifyDisplay()
{
    display::Current().LayersChanged();
}

namespace {

bool IsTopmost(HWND h)
{
    TWnd* w = Find(h);
    return w && (w->ExStyle & WS_EX_TOPMOST);
}

} // namespace

void NormalizeTopLevelOrder()
{
    auto& list = FindOrDesktop(S().Desktop)->Children;
    // Owned windows above their owners (and topmost with a topmost owner).
    for (size_t guard = 0; guard < list.size() * list.size() + 1; ++guard) {
        bool changed = false;
        for (size_t i = 0; i < list.size() && !changed; ++i) {
            TWnd* w = Find(list[i]);
            if (!w || !w->Owner) continue;
            auto o = std::find(list.begin(), list.end(), w->Owner);
            if (o == list.end()) continue;
            const size_t oi = static_cast<size_t>(o - list.begin());
            if (IsTopmost(w->Owner) && !(w->ExStyle & WS_EX_TOPMOST)) w->ExStyle |= WS_EX_TOPMOST;
            if (oi < i) {
                HWND h = list[i];
                list.erase(list.begin() + static_cast<ptrdiff_t>(i));
                list.insert(list.begin() + static_cast<ptrdiff_t>(oi), h);
                changed = true;
            }
        }
        if (!changed) break;
    }
    // The topmost band first, keeping the order within each band.
    std::stable_partition(list.begin(), list.end(), [](HWND h) { return IsTopmost(h); });
}

void RaiseActivated(HWND h)
{
    TWnd* w = Find(h);
    if (!IsTopLevel(w) || w->MessageOnly || w->Destroying) return;
    const bool topmost = (w->ExStyle & WS_EX_TOPMOST) != 0;
    auto ownedByIt = [h](const TWnd* o) {
        int depth = 0;
        for (o = Find(o->Owner); o && depth < 64; o = Find(o->Owner), ++depth)
            if (o->Handle == h) return true;
        return false;
    };
    for (HWND above : FindOrDesktop(S().Desktop)->Children) {
        if (above == h) return;
        const TWnd* o = Find(above);
        if (!o || !(o->Style & WS_VISIBLE) || (!topmost && (o->ExStyle & WS_EX_TOPMOST)) || ownedByIt(o)) continue;
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
}

TRect MaximizedRect(HWND h)
{
    TWnd* w = Find(h);
    if (!w) return {};
    if (w->IsChild()) {
        TWnd* p = Find(w->Parent);
        return p ? rtl::Rect(0, 0, p->Client.Width(), p->Client.Height()) : w->Rect;
    }
    const MINMAXINFO mmi = MinMaxInfo(h);
    const int cx = std::clamp(mmi.ptMaxSize.X, mmi.ptMinTrackSize.X, std::max(mmi.ptMinTrackSize.X, mmi.ptMaxTrackSize.X));
    const int cy = std::clamp(mmi.ptMaxSize.Y, mmi.ptMinTrackSize.Y, std::max(mmi.ptMinTrackSize.Y, mmi.ptMaxTrackSize.Y));
    return rtl::Bounds(mmi.ptMaxPosition.X, mmi.ptMaxPosition.Y, cx, cy);
}

// A display leaves a popup unmanaged: no frame, no focus, no place in a task bar or
// pager, never moved by anyone but the program. Menu windows are popups; so are the
// borderless tool windows that tips and drop-down lists are (WS_POPUP |
// WS_EX_TOOLWINDOW, neither a caption nor a sizing frame), and the forms a menu-like
// watch keeps as drop-downs (SetWindowDropDown): a user never switches to one, and
// it lies where the program put it, beside what it dropped from. A form without a
// border (WS_POPUP alone), a topmost one or an owned one is not: it still takes the
// focus and the window manager must know it.
bool ShowsAsPopup(const TWnd* w)
{
    if (w->DropDown) return true;
    if (w->Class && Lower(w->Class->Name) == u"#32768") return true;
    return (w->Style & WS_POPUP) && (w->ExStyle & WS_EX_TOOLWINDOW) && !(w->Style & (WS_DLGFRAME | WS_THICKFRAME));
}

// Windows that never take activation never hold a real display's keyboard either; nor
// does a popup, a drop-down among them, which lends the keys to the window it dropped
// from even while the program activates it.
bool TakesDisplayFocus(const TWnd* w)
{
    return !ShowsAsPopup(w) && !(w->ExStyle & WS_EX_NOACTIVATE);
}

// Menus are the menu class; the other popups are tips. A drop-down a menu-like watch
// keeps is a list under an edit when it never takes activation (the edit keeps the
// typing), else a menu dropped from a button. A dialog frame makes a dialog, and so
// does a modal loop: the window is enabled while another of the program's visible
// windows is not.
display::TLayerKind LayerKind(const TWnd* w, bool someDisabled)
{
    if (w->DropDown)
        return (w->ExStyle & WS_EX_NOACTIVATE) ? display::TLayerKind::Combo : display::TLayerKind::DropDownMenu;
    if (ShowsAsPopup(w))
        return w->Class && Lower(w->Class->Name) == u"#32768" ? display::TLayerKind::Menu : display::TLayerKind::Tip;
    if ((w->ExStyle & WS_EX_DLGMODALFRAME) || (someDisabled && !(w->Style & WS_DISABLED)))
        return display::TLayerKind::Dialog;
    return display::TLayerKind::Normal;
}

void LayerSource(const display::TLayerVisitor& visit)
{
    auto& st = S();
    TWnd* desk = FindOrDesktop(st.Desktop);
    if (!desk) return;
    bool someDisabled = false;
    for (HWND h : desk->Children) {
        const TWnd* w = Find(h);
        someDisabled |= w && (w->Style & (WS_VISIBLE | WS_DISABLED)) == (WS_VISIBLE | WS_DISABLED) && !ShowsAsPopup(w);
    }
    for (auto it = desk->Children.rbegin(); it != desk->Children.rend(); ++it) {
        TWnd* w = Find(*it);
        if (!w || !w->Surface) continue;
        const TWnd* owner = Find(w->Owner);
        const bool minimized = (w->Style & WS_VISIBLE) ? (w->Style & WS_MINIMIZE) != 0
                                                       : w->HiddenWithOwner && owner && (owner->Style & WS_MINIMIZE);
        if (!(w->Style & WS_VISIBLE) && !minimized) continue;
        const bool layered = (w->ExStyle & WS_EX_LAYERED) != 0;
        if (layered && w->LayerMode == TLayerMode::None) continue; // nothing to show yet
        display::TLayer l;
        l.Id = reinterpret_cast<uintptr_t>(w->Handle);
        l.Bounds = (w->Style & WS_MINIMIZE) ? w->NormalRect : w->Rect;
        l.Minimized = minimized;
        l.Maximized = (w->Style & WS_MAXIMIZE) != 0;
        l.Active = st.Active == w->Handle;
        l.Region = w->WndRgn ? &w->WndRgn->Rects() : nullptr;
        l.Surface = w->Surface.get();
        if (layered && w->LayerMode == TLayerMode::Update) {
            l.Surface = &w->LayerPicture;
            l.Alpha = w->LayerAlpha;
            l.Blend = w->LayerOpaque ? display::TLayerBlend::Opaque
                      : w->LayerPerPixel ? display::TLayerBlend::PerPixel
                                         : display::TLayerBlend::ConstantAlpha;
        } else if (layered) {
            l.Alpha = (w->LwaFlags & LWA_ALPHA) ? w->LayerAlpha : 255;
            l.Blend = l.Alpha == 255 ? display::TLayerBlend::Opaque : display::TLayerBlend::ConstantAlpha;
        }
        if (layered && w->LayerUseKey) {
            l.UseColorKey = true;
            l.ColorKey = ToColor32(w->LayerKey);
        }
        l.Popup = ShowsAsPopup(w);
        l.TakesFocus = TakesDisplayFocus(w);
        l.Kind = LayerKind(w, someDisabled);
        l.Modal = someDisabled && !(w->Style & WS_DISABLED) && l.TakesFocus;
        l.Topmost = (w->ExStyle & WS_EX_TOPMOST) != 0;
        l.Owner = reinterpret_cast<uintptr_t>(Find(w->Owner) ? w->Owner : nullptr);
        l.Title = &w->Text;
        l.Sizable = (w->Style & WS_THICKFRAME) != 0;
        l.Docked = w->Docked && !minimized && !(w->Style & WS_MAXIMIZE);
        l.MinTrack = w->MinTrack;
        l.MaxTrack = w->MaxTrack;
        visit(l);
    }
}

namespace {

// The work area changed: maximised windows cover the new one (their normal placement
// stays), then every top-level window hears of it as from SystemParametersInfo
// (WM_SETTINGCHANGE with SPI_SETWORKAREA).
void FollowWorkArea()
{
    const std::vector<HWND> windows = FindOrDesktop(S().Desktop)->Children;
    for (HWND h : windows) {
        TWnd* w = Find(h);
        if (!w || w->Destroying || (w->Style & (WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) != (WS_VISIBLE | WS_MAXIMIZE))
            continue;
        const TRect r = MaximizedRect(h);
        if (Find(h) && r != w->Rect)
            SetWindowPos(h, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (HWND h : windows)
        if (Find(h)) SendMessage(h, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
}

} // namespace

namespace {

void HandleOneWindowEvent(const display::TWindowEvent& e)
{
    const HWND h = reinterpret_cast<HWND>(e.Id);
    TWnd* w = Find(h);
    if (!IsTopLevel(w) || w->Destroying) return;
    switch (e.Kind) {
    case display::TWindowEventKind::Moved:
        // The display already shows the window there: the layers it re-reads carry the
        // same bounds, so nothing is sent back to it.
        if (w->Rect != e.Bounds)
            SetWindowPos(h, nullptr, e.Bounds.Left, e.Bounds.Top, e.Bounds.Width(), e.Bounds.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case display::TWindowEventKind::CloseRequest:
        PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case display::TWindowEventKind::GotFocus:
        // A window that never takes the focus is not activated by the one the server
        // still gives it.
        if (!TakesDisplayFocus(w)) break;
        if (!(w->Style & WS_DISABLED)) {
            if (GetActiveWindow() != h) SetActiveWindow(h);
        } else if (const HWND modal = ModalOver(h)) {
            // A window a modal one disables (a click on the form behind a box): as
            // with a disabled owner, the activation stays with (or goes on to) the
            // enabled window that keeps it disabled, and the keyboard follows.
            if (GetActiveWindow() != modal) SetActiveWindow(modal);
            if (Find(modal) && GetActiveWindow() == modal) display::Current().FocusWindow(reinterpret_cast<uintptr_t>(modal));
        }
        break;
    case display::TWindowEventKind::LostFocus: {
        // The keys left the program: the active window goes inactive, also when it is
        // one that borrowed the keyboard of the window that lost it (a drop-down).
        const TWnd* active = Find(GetActiveWindow());
        if (active && (active->Handle == h || !TakesDisplayFocus(active))) SetActiveWindow(nullptr);
        break;
    }
    case display::TWindowEventKind::MinimizeRequest:
        // The display already shows an icon; the window system follows at once (the
        // display keeps the window unmapped until it has), by the window's own
        // minimise command, as its minimise button would.
        if ((w->Style & WS_VISIBLE) && !(w->Style & WS_MINIMIZE)) SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case display::TWindowEventKind::RestoreRequest:
        // Through the window system's own road: the window's restore command, or its
        // owner's when it went with the owner (the application window), also when it
        // was an icon of its own before: its restore command would show it alone,
        // with the owner and the rest of the program still an icon.
        if (!(w->Style & WS_VISIBLE)) {
            if (w->HiddenWithOwner && IsIconic(w->Owner)) PostMessage(w->Owner, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (w->Style & WS_MINIMIZE) {
            PostMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        break;
    case display::TWindowEventKind::MaximizeRequest:
        // The window manager maximised the window: the window system follows at once,
        // by the window's own command (so the window's maximised placement and what its
        // handler does with it apply), before the new bounds that come after.
        if ((w->Style & WS_VISIBLE) && !(w->Style & (WS_MINIMIZE | WS_MAXIMIZE)))
            SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case display::TWindowEventKind::UnmaximizeRequest:
        // Only a window that shows: the restore command would show a hidden one (one
        // the program is hiding while a pager toggles its state, or one hidden with its
        // minimised owner, which then shows with the owner still an icon).
        if ((w->Style & (WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) == (WS_VISIBLE | WS_MAXIMIZE))
            SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    case display::TWindowEventKind::CaptureLost:
        // Another client holds the pointer: a capture inside the window would wait for
        // presses that go elsewhere (a drop-down open and deaf).
        ReleaseCaptureWithin(h);
        break;
    case display::TWindowEventKind::WorkAreaChanged:
    case display::TWindowEventKind::Restacked: break;
    }
}

// The server stacks the windows that show in `order` (top first): they take that
// order among themselves, in the places of the z-order they hold, and every other
// window keeps its place. The server's word stands as it is, bands and owners
// included, so that what lies under a point here is what the screen shows; the next
// change the program makes orders the bands again. Nothing goes back to the display:
// the layers now say what it shows.
void FollowServerStacking(const std::vector<uintptr_t>& order)
{
    auto& list = FindOrDesktop(S().Desktop)->Children;
    std::vector<HWND> named;
    std::vector<size_t> slots;
    for (uintptr_t id : order) {
        const HWND h = reinterpret_cast<HWND>(id);
        const auto at = std::find(list.begin(), list.end(), h);
        if (at == list.end() || std::find(named.begin(), named.end(), h) != named.end()) continue;
        named.push_back(h);
        slots.push_back(static_cast<size_t>(at - list.begin()));
    }
    std::sort(slots.begin(), slots.end());
    for (size_t i = 0; i < named.size(); ++i) list[slots[i]] = named[i];
}

} // namespace

// A window's events are handled one after the other: one that comes while an earlier
// one of the same window is still being handled (a minimise whose handler runs the
// pending messages, and with them the display's next events) waits until that one is
// done, so it meets the state the earlier one left: a restore right behind a
// minimise restores the minimised window, where it would have found nothing to
// restore and been lost.
void HandleWindowEvent(const display::TWindowEvent& e)
{
    if (e.Kind == display::TWindowEventKind::WorkAreaChanged) {
        FollowWorkArea();
        return;
    }
    if (e.Kind == display::TWindowEventKind::Restacked) {
        FollowServerStacking(e.Order);
        return;
    }
    auto& st = S();
    if (std::find(st.WindowEventBusy.begin(), st.WindowEventBusy.end(), e.Id) != st.WindowEventBusy.end()) {
        st.WindowEventsWaiting.push_back(e);
        return;
    }
    st.WindowEventBusy.push_back(e.Id);
    struct TDone {
        uintptr_t Id;
        ~TDone()
        {
            auto& busy = S().WindowEventBusy;
            busy.erase(std::find(busy.begin(), busy.end(), Id));
        }
    } done{e.Id};
    HandleOneWindowEvent(e);
    for (;;) {
        auto& waiting = st.WindowEventsWaiting;
        const auto next = std::find_if(waiting.begin(), waiting.end(),
                                       [&](const display::TWindowEvent& w) { return w.Id == e.Id; });
        if (next == waiting.end()) break;
        const display::TWindowEvent later = *next;
        waiting.erase(next);
        HandleOneWindowEvent(later);
    }
}

void LinkDisplay()
{
    display::SetLayerSource([](const display::TLayerVisitor& v) { LayerSource(v); });
    display::SetWindowEventHandler([](const display::TWindowEvent& e) { HandleWindowEvent(e); });
}

} // namespace detail

namespace {

// Places w among its siblings. Returns whether the order changed.
bool ApplyZOrder(TWnd* w, HWND after)
{
    TWnd* p = FindOrDesktop(w->Parent);
    if (!p) return false;
    auto& list = p->Children;
    const auto before = list;
    const auto oldPos = std::find(list.begin(), list.end(), w->Handle);
    if (oldPos == list.end()) return false;
    const size_t oldIndex = static_cast<size_t>(oldPos - list.begin());
    list.erase(oldPos);
    auto restore = [&]() { list.insert(list.begin() + static_cast<ptrdiff_t>(oldIndex), w->Handle); return false; };
    auto firstNonTopmost = [&]() {
        return static_cast<size_t>(std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); }) -
                                   list.begin());
    };
    size_t pos = 0;
    if (p->IsDesktop && p->Handle == S().Desktop) {
        bool topmost = (w->ExStyle & WS_EX_TOPMOST) != 0;
        if (after == HWND_TOPMOST) {
            topmost = true;
            pos = 0;
        } else if (after == HWND_NOTOPMOST) {
            if (!topmost) return restore();
            topmost = false;
            pos = firstNonTopmost();
        } else if (after == HWND_TOP) {
            pos = topmost ? 0 : firstNonTopmost();
        } else if (after == HWND_BOTTOM) {
            topmost = false;
            pos = list.size();
        } else {
            const auto a = std::find(list.begin(), list.end(), after);
            if (a == list.end()) return restore();
            topmost = IsTopmost(after);
            pos = static_cast<size_t>(a - list.begin()) + 1;
        }
        if (topmost) w->ExStyle |= WS_EX_TOPMOST;
        else w->ExStyle &= ~WS_EX_TOPMOST;
        list.insert(list.begin() + static_cast<ptrdiff_t>(pos), w->Handle);
        NormalizeTopLevelOrder();
    } else {
        if (after == HWND_BOTTOM) {
            pos = list.size();
        } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            pos = 0;
        } else {
            const auto a = std::find(list.begin(), list.end(), after);
            if (a == list.end()) return restore();
            pos = static_cast<size_t>(a - list.begin()) + 1;
        }
        list.insert(list.begin() + static_cast<ptrdiff_t>(pos), w->Handle);
    }
    return list != before;
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    TWnd* w = Find(hwnd);
    if (!w || w->MessageOnly) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    TDispatchScope scope;
    WINDOWPOS wp;
    wp.hwnd = hwnd;
    wp.hwndInsertAfter = insertAfter;
    wp.x = (flags & SWP_NOMOVE) ? w->Rect.Left : x;
    wp.y = (flags & SWP_NOMOVE) ? w->Rect.Top : y;
    wp.cx = (flags & SWP_NOSIZE) ? w->Width() : std::max(cx, 0);
    wp.cy = (flags & SWP_NOSIZE) ? w->Height() : std::max(cy, 0);
    wp.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendSys(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = Find(hwnd))) return FALSE;
    }
    flags = wp.flags;
    const TRect oldRect = w->Rect;
    const TRect oldClient = w->Client;
    TRect newRect = oldRect;
    if (!(flags & SWP_NOMOVE)) rtl::OffsetRect(newRect, wp.x - oldRect.Left, wp.y - oldRect.Top);
    if (!(flags & SWP_NOSIZE)) {
        newRect.Right = newRect.Left + std::max(wp.cx, 0);
        newRect.Bottom = newRect.Top + std::max(wp.cy, 0);
    }
    const bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
    const bool moved = newRect.TopLeft() != oldRect.TopLeft();
    TRect client = oldClient;
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p;
        p.rgrc[0] = newRect;
        p.rgrc[1] = oldRect;
        p.rgrc[2] = oldClient;
        rtl::OffsetRect(p.rgrc[2], oldRect.Left, oldRect.Top);
        p.lppos = &wp;
        SendSys(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        if (!(w = Find(hwnd))) return FALSE;
        client = p.rgrc[0];
        rtl::OffsetRect(client, -newRect.Left, -newRect.Top);
        client.Right = std::max(client.Right, client.Left);
        client.Bottom = std::max(client.Bottom, client.Top);
    }
    const bool wasVisible = Visible(w);
    const bool child = w->IsChild();
    if (child && wasVisible && !(flags & SWP_NOREDRAW) && (moved || sized || (flags & SWP_HIDEWINDOW))) {
        TRegion old(oldRect);
        Invalidate(w->Parent, &old, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    w->Rect = newRect;
    w->Client = client;
    if (!(w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) w->NormalRect = newRect;
    ResizeSurface(w);
    bool zChanged = false;
    if (!(flags & SWP_NOZORDER)) zChanged = ApplyZOrder(w, wp.hwndInsertAfter);
    if (flags & SWP_SHOWWINDOW) {
        w->Style |= WS_VISIBLE;
        w->HiddenWithOwner = false;
    } else if ((flags & SWP_HIDEWINDOW) && (w->Style & WS_VISIBLE)) {
        w->Style &= ~WS_VISIBLE;
        const TWnd* owner = child ? nullptr : Find(w->Owner);
        w->HiddenWithOwner = owner && (owner->Style & WS_MINIMIZE);
    }
    const bool nowVisible = Visible(w);
    if (!nowVisible) ClearUpdate(w, true);
    if (!(flags & SWP_NOREDRAW) && nowVisible) {
        const bool exposed = !wasVisible || sized || (flags & SWP_FRAMECHANGED) || (child && (moved || zChanged));
        if (exposed) {
            const UINT all = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
            if (sized || !wasVisible || child) Invalidate(hwnd, nullptr, all);
            else Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
            PaintNow(hwnd, RDW_ERASENOW);
            if (child) PaintNow(w->Parent, RDW_ERASENOW);
        }
    }
    if (!(w = Find(hwnd))) return FALSE;
    const bool hidden = wasVisible && !nowVisible && (flags & SWP_HIDEWINDOW);
    if (hidden) {
        // The capture, the focus and the activation leave a window that goes out of sight.
        ReleaseCaptureWithin(hwnd);
        auto& st = S();
        if (child) {
            if (st.Focus && (st.Focus == hwnd || IsChild(hwnd, st.Focus))) SetFocus(w->Parent);
        } else if (st.Active == hwnd) {
            ActivateOther(hwnd);
        }
    } else if (!(flags & SWP_NOACTIVATE) && !child && nowVisible && !(w->Style & (WS_DISABLED | WS_MINIMIZE)) &&
               !(w->ExStyle & WS_EX_NOACTIVATE) && S().Active != hwnd) {
        Activate(hwnd, WA_ACTIVE, true);
    }
    if (!(w = Find(hwnd))) return FALSE;
    const TRect c0 = rtl::Bounds(oldRect.Left + oldClient.Left, oldRect.Top + oldClient.Top, oldClient.Width(),
                                 oldClient.Height());
    const TRect c1 = rtl::Bounds(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top, w->Client.Width(),
                                 w->Client.Height());
    wp.x = w->Rect.Left;
    wp.y = w->Rect.Top;
    wp.cx = w->Width();
    wp.cy = w->Height();
    wp.flags = flags | (c0.Width() == c1.Width() && c0.Height() == c1.Height() ? SWP_NOCLIENTSIZE : 0) |
               (c0.TopLeft() == c1.TopLeft() ? SWP_NOCLIENTMOVE : 0);
    SendSys(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    NotifyDisplay();
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int cmd)
{
    TWnd* w = Find(hwnd);
    if (!w || w->MessageOnly) return FALSE;
    TDispatchScope scope;
    const bool wasVisible = (w->Style & WS_VISIBLE) != 0;
    const bool child = w->IsChild();
    auto announce = [&](bool show) {
        if (show != wasVisible) SendSys(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        return Find(hwnd) != nullptr;
    };
    switch (cmd) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        if (!announce(false)) return TRUE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return TRUE;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: {
        if (!announce(true)) return wasVisible;
        w = Find(hwnd);
        if (w->Style & WS_MINIMIZE) {
            if (!wasVisible) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                                                                         SWP_NOACTIVATE | SWP_SHOWWINDOW);
            return wasVisible;
        }
        w->RestoreToMaximized = (w->Style & WS_MAXIMIZE) != 0;
        if (!w->RestoreToMaximized) w->NormalRect = w->Rect;
        const TRect normal = w->NormalRect;
        w->Style = (w->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        SetWindowPos(hwnd, nullptr, -32000, -32000, GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN),
                     SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
        if ((w = Find(hwnd)) && !(w->Style & WS_MINIMIZE)) {
            // A restore ran inside the minimise's messages (a handler that let pending
            // messages run): the restore stands, and the window goes back to where it
            // put it rather than keep the minimised place the minimise then applied.
            w->NormalRect = normal;
            const TRect r = (w->Style & WS_MAXIMIZE) ? MaximizedRect(hwnd) : normal;
            if (Find(hwnd))
                SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                             SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
            return wasVisible;
        }
        if (Find(hwnd)) ReleaseCaptureWithin(hwnd);
        if (Find(hwnd) && !child && S().Active == hwnd) ActivateOther(hwnd);
        return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
        if (!announce(true)) return wasVisible;
        w = Find(hwnd);
        if (!(w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) w->NormalRect = w->Rect;
        const bool already = (w->Style & WS_MAXIMIZE) != 0;
        w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        if (already && wasVisible) return wasVisible;
        const TRect r = MaximizedRect(hwnd);
        if (!Find(hwnd)) return wasVisible;
        SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOZORDER);
        return wasVisible;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE: {
        if (!announce(true)) return wasVisible;
        w = Find(hwnd);
        const UINT noActivate = cmd == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : 0;
        if (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            TRect r = w->NormalRect;
            if ((w->Style & WS_MINIMIZE) && w->RestoreToMaximized) {
                w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                r = MaximizedRect(hwnd);
                if (!(w = Find(hwnd))) return wasVisible;
            } else {
                w->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                w->RestoreToMaximized = false;
            }
            SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                         SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOZORDER | noActivate);
            return wasVisible;
        }
        if (!wasVisible)
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | noActivate |
                             (child || noActivate ? SWP_NOZORDER | SWP_NOACTIVATE : 0));
        return wasVisible;
    }
    case SW_SHOW:
    case SW_SHOWNA:
        if (wasVisible) return TRUE;
        if (!announce(true)) return FALSE;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW |
                         (child || cmd == SW_SHOWNA ? SWP_NOZORDER | SWP_NOACTIVATE : 0));
        return FALSE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return wasVisible;
    }
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp)
{
    TWnd* w = Find(hwnd);
    if (!w || !wp) return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = w->RestoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    wp->showCmd = !(w->Style & WS_VISIBLE)   ? SW_HIDE
                  : (w->Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                  : (w->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                             : SW_SHOWNORMAL;
    wp->ptMinPosition = {-32000, -32000};
    wp->ptMaxPosition = {-1, -1};
    wp->rcNormalPosition = (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->NormalRect : w->Rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp)
{
    TWnd* w = Find(hwnd);
    if (!w || !wp) return FALSE;
    const TRect r = wp->rcNormalPosition;
    if (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) w->NormalRect = r;
    else SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (Find(hwnd)) ShowWindow(hwnd, static_cast<int>(wp->showCmd));
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w || !rect) return FALSE;
    if (w->IsDesktop) {
        *rect = display::VirtualScreen(display::Current().Monitors());
        return TRUE;
    }
    const TPoint o = ScreenOrigin(w);
    *rect = rtl::Bounds(o.X, o.Y, w->Width(), w->Height());
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    TWnd* w = FindOrDesktop(hwnd);
    if (!w || !rect) return FALSE;
    if (w->IsDesktop) return GetWindowRect(hwnd, rect);
    *rect = rtl::Rect(0, 0, w->Client.Width(), w->Client.Height());
    return TRUE;
}

namespace {

// The screen position of a window's client origin; the screen itself for nullptr.
bool ClientOrigin(HWND h, TPoint& p)
{
    if (!h || h == S().Desktop) {
        p = {};
        return true;
    }
    TWnd* w = Find(h);
    if (!w) return false;
    p = ScreenOrigin(w);
    p.X += w->Client.Left;
    p.Y += w->Client.Top;
    return true;
}

} // namespace

BOOL ClientToScreen(HWND hwnd, POINT* pt)
{
    TPoint o;
    if (!pt || !Find(hwnd) || !ClientOrigin(hwnd, o)) return FALSE;
    pt->X += o.X;
    pt->Y += o.Y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt)
{
    TPoint o;
    if (!pt || !Find(hwnd) || !ClientOrigin(hwnd, o)) return FALSE;
    pt->X -= o.X;
    pt->Y -= o.Y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    TPoint a, b;
    if (!ClientOrigin(from, a) || !ClientOrigin(to, b)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const int dx = a.X - b.X, dy = a.Y - b.Y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].X += dx;
        points[i].Y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

int MapWindowRect(HWND from, HWND to, RECT* rect)
{
    if (!rect) return 0;
    POINT p[2] = {rect->TopLeft(), rect->BottomRight()};
    const int r = MapWindowPoints(from, to, p, 2);
    *rect = rtl::Rect(p[0].X, p[0].Y, p[1].X, p[1].Y);
    return r;
}

namespace {

// Whether a window's shape (rectangle and region) holds the point, given in the
// coordinates of the window's parent client area (screen for top-level windows).
bool ShapeHolds(const TWnd* w, POINT pt)
{
    if (!rtl::PtInRect(w->Rect, pt)) return false;
    return !w->WndRgn || w->WndRgn->Contains(pt.X - w->Rect.Left, pt.Y - w->Rect.Top);
}

bool LetsMouseThrough(const TWnd* w, POINT pt)
{
    if (!(w->ExStyle & WS_EX_LAYERED)) return false;
    if (w->ExStyle & WS_EX_TRANSPARENT) return true;
    const int x = pt.X - w->Rect.Left, y = pt.Y - w->Rect.Top;
    if (w->LayerMode == TLayerMode::Update) {
        const auto& pic = w->LayerPicture;
        if (x >= pic.Width() || y >= pic.Height()) return true;
        const gr32::TColor32 c = pic.Pixel(x, y);
        if (w->LayerUseKey && (c & 0xFFFFFF) == (ToColor32(w->LayerKey) & 0xFFFFFF)) return true;
        if (w->LayerOpaque) return false;
        const uint32_t a = w->LayerPerPixel ? gr32::ScaleAlpha(gr32::AlphaComponent(c), w->LayerAlpha) : w->LayerAlpha;
        return a == 0;
    }
    if (w->LayerMode == TLayerMode::Attributes) {
        if ((w->LwaFlags & LWA_ALPHA) && w->LayerAlpha == 0) return true;
        if (w->LayerUseKey && w->Surface && x < w->Surface->Width() && y < w->Surface->Height())
            return (w->Surface->Pixel(x, y) & 0xFFFFFF) == (ToColor32(w->LayerKey) & 0xFFFFFF);
        return false;
    }
    return true; // layered but showing nothing yet
}

bool Skipped(const std::vector<HWND>* skip, HWND h)
{
    return skip && std::find(skip->begin(), skip->end(), h) != skip->end();
}

HWND DeepestChild(TWnd* w, POINT pt, const std::vector<HWND>* skip)
{
    // pt: w's parent client coordinates.
    for (;;) {
        const POINT local{pt.X - w->Rect.Left - w->Client.Left, pt.Y - w->Rect.Top - w->Client.Top};
        if (!rtl::PtInRect(rtl::Rect(0, 0, w->Client.Width(), w->Client.Height()), local)) return w->Handle;
        TWnd* next = nullptr;
        for (HWND c : w->Children) {
            TWnd* cw = Find(c);
            if (!cw || !(cw->Style & WS_VISIBLE) || !ShapeHolds(cw, local) || Skipped(skip, c)) continue;
            if (cw->ExStyle & WS_EX_TRANSPARENT) continue;
            if (cw->Style & WS_DISABLED) return w->Handle;
            next = cw;
            break;
        }
        if (!next) return w->Handle;
        w = next;
        pt = local;
    }
}

} // namespace

namespace detail {

HWND WindowFromPointSkipping(POINT pt, const std::vector<HWND>* skip, HWND fromTop)
{
    TWnd* desk = FindOrDesktop(S().Desktop);
    auto& list = desk->Children;
    auto first = std::find(list.begin(), list.end(), fromTop);
    if (first == list.end()) first = list.begin();
    else if (TWnd* t = Find(fromTop); t->Style & WS_DISABLED) return nullptr;
    for (auto it = first; it != list.end(); ++it) {
        const HWND h = *it;
        TWnd* w = Find(h);
        if (!w || !(w->Style & WS_VISIBLE) || (w->Style & (WS_DISABLED | WS_MINIMIZE))) continue;
        if (!ShapeHolds(w, pt) || LetsMouseThrough(w, pt) || Skipped(skip, h)) continue;
        return DeepestChild(w, pt, skip);
    }
    return nullptr;
}

HWND DisabledTopLevelAt(POINT pt, HWND fromTop)
{
    auto& list = FindOrDesktop(S().Desktop)->Children;
    auto first = std::find(list.begin(), list.end(), fromTop);
    if (first == list.end()) first = list.begin();
    for (auto it = first; it != list.end(); ++it) {
        TWnd* w = Find(*it);
        if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE) || !ShapeHolds(w, pt) || LetsMouseThrough(w, pt))
            continue;
        return (w->Style & WS_DISABLED) ? w->Handle : nullptr;
    }
    return nullptr;
}

} // namespace detail

HWND WindowFromPoint(POINT pt)
{
    return WindowFromPointSkipping(pt, nullptr);
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    TWnd* p = FindOrDesktop(parent);
    if (!p) return nullptr;
    if (!p->IsDesktop && !rtl::PtInRect(rtl::Rect(0, 0, p->Client.Width(), p->Client.Height()), pt)) return nullptr;
    for (HWND c : p->Children) {
        TWnd* cw = Find(c);
        if (cw && ShapeHolds(cw, pt)) return c;
    }
    return parent;
}

// ---- Layered windows -------------------------------------------------------------

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* pptDst, const SIZE* psize, HDC hdcSrc, const POINT* pptSrc,
                         COLORREF crKey, const BLENDFUNCTION* blend, DWORD flags)
{
    TWnd* w = Find(hwnd);
    if (!w || !(w->ExStyle & WS_EX_LAYERED) || w->IsChild() || w->LayerMode == TLayerMode::Attributes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int cx = psize ? psize->cx : w->Width();
    const int cy = psize ? psize->cy : w->Height();
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    gr32::TBitmap32 picture;
    if (hdcSrc) {
        TDC* dc = FindDC(hdcSrc);
        TPixels px;
        TPoint origin;
        if (!dc || !SourcePixels(*dc, px, origin)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const POINT src = pptSrc ? *pptSrc : POINT{};
        const int sx = src.X + origin.X + dc->S.ViewportOrg.X - dc->S.WindowOrg.X;
        const int sy = src.Y + origin.Y + dc->S.ViewportOrg.Y - dc->S.WindowOrg.Y;
        if (sx < 0 || sy < 0 || sx + cx > px.Width || sy + cy > px.Height) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        picture.SetSize(cx, cy);
        for (int y = 0; y < cy; ++y) std::copy_n(px.Row(sy + y) + sx, cx, picture.ScanLine(y));
    } else if (w->LayerMode == TLayerMode::Update) {
        picture = w->LayerPicture;
        if (picture.Width() != cx || picture.Height() != cy) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    } else {
        picture.SetSize(cx, cy);
    }
    w->LayerMode = TLayerMode::Update;
    w->LayerPicture = std::move(picture);
    ++w->LayerUpdates;
    w->LayerOpaque = (flags & ULW_OPAQUE) != 0;
    w->LayerPerPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
    w->LayerAlpha = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
    w->LayerUseKey = (flags & ULW_COLORKEY) != 0;
    w->LayerKey = crKey;
    ClearUpdate(w, true);
    const POINT dst = pptDst ? *pptDst : w->Rect.TopLeft();
    if (dst != w->Rect.TopLeft() || cx != w->Width() || cy != w->Height())
        SetWindowPos(hwnd, nullptr, dst.X, dst.Y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    NotifyDisplay();
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE alpha, DWORD flags)
{
    TWnd* w = Find(hwnd);
    if (!w || !(w->ExStyle & WS_EX_LAYERED) || w->IsChild()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool wasUpdate = w->LayerMode == TLayerMode::Update;
    w->LayerMode = TLayerMode::Attributes;
    w->LayerPicture.SetSize(0, 0);
    w->LwaFlags = flags;
    w->LayerAlpha = (flags & LWA_ALPHA) ? alpha : 255;
    w->LayerUseKey = (flags & LWA_COLORKEY) != 0;
    w->LayerKey = crKey;
    w->LayerOpaque = false;
    w->LayerPerPixel = false;
    if (wasUpdate) Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    NotifyDisplay();
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* crKey, BYTE* alpha, DWORD* flags)
{
    TWnd* w = Find(hwnd);
    if (!w || w->LayerMode != TLayerMode::Attributes) return FALSE;
    if (crKey) *crKey = w->LayerKey;
    if (alpha) *alpha = w->LayerAlpha;
    if (flags) *flags = w->LwaFlags;
    return TRUE;
}

const gr32::TBitmap32* WindowSurface(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    return w ? w->Surface.get() : nullptr;
}

const gr32::TBitmap32* LayeredSurface(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    return w && w->LayerMode == TLayerMode::Update ? &w->LayerPicture : nullptr;
}

unsigned LayeredUpdateCount(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    return w ? w->LayerUpdates : 0;
}

} // namespace win
