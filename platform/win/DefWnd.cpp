// The default window procedure: the standard frame, hit-testing, cursors, activation
// defaults, the system commands with their move and size modes, minimise, maximise,
// restore and close.
//
// The standard frame follows the style bits alone (an overlapped window without
// WS_CAPTION has no caption): WS_THICKFRAME a sizing border of SM_CXFRAME, else
// WS_DLGFRAME (part of WS_CAPTION) or WS_EX_DLGMODALFRAME a fixed border of
// SM_CXDLGFRAME, else WS_BORDER one pixel; a caption of SM_CYCAPTION (SM_CYSMCAPTION
// for tool windows) only with the full WS_CAPTION; WS_EX_CLIENTEDGE 2 and
// WS_EX_STATICEDGE 1 pixel inside the border; WS_VSCROLL / WS_HSCROLL take a scroll
// bar's width from the client area. Popups without these have no frame. Caption
// buttons (close with WS_SYSMENU; maximise and minimise too with either box style,
// not on tool windows) are SM_CXSIZE - 2 wide, caption - 4 high, 2 pixels in from
// the right. A sizing border answers the corner codes within SM_CXSIZE + border of a
// corner; a maximised window has no sizing border (HTBORDER).
//
// WM_NCPAINT, WM_NCACTIVATE and WM_SETTEXT draw this frame plainly with the system
// colours (caption in COLOR_ACTIVECAPTION or COLOR_INACTIVECAPTION as the window is
// drawn active); none of them draws a caption for a window without WS_CAPTION.
//
// Move and size modes (WM_SYSCOMMAND SC_MOVE / SC_SIZE with a non-zero low nibble)
// run while the left button is held (they do nothing when it is not), with the
// capture on the window, as a modal loop over the message queue: timers and other
// windows' messages are dispatched, the mouse and keyboard messages are the mode's.
// They measure from the press that started them and catch up with the pointer at once.
// Esc puts the window back and ends, Enter ends; the release of the button ends and
// is consumed; losing the capture or WM_CANCELMODE ends. A maximised or minimised
// window neither moves nor sizes. The keyboard forms (low nibble 0) do nothing.
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinImm.h"
#include "platform/win/WinNls.h"

#include <algorithm>

namespace win {

using namespace detail;

namespace detail {

void SendImeChars(HWND hwnd, const String& units)
{
    if (const TWnd* w = Find(hwnd); w && w->AnsiChars) {
        const std::string bytes = StringToAnsi(units);
        for (size_t i = 0; i < bytes.size() && Find(hwnd);) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            WPARAM ch = b;
            if (IsDBCSLeadByte(b) && i + 1 < bytes.size()) ch = (ch << 8) | static_cast<unsigned char>(bytes[++i]);
            ++i;
            SendSys(hwnd, WM_IME_CHAR, ch, 1);
        }
        return;
    }
    for (char16_t u : units) {
        if (!Find(hwnd)) break;
        SendSys(hwnd, WM_IME_CHAR, u, 1);
    }
}

TFrame StandardFrame(const TWnd* w)
{
    TFrame f;
    const int W = w->Width(), H = w->Height();
    const DWORD style = w->Style, ex = w->ExStyle;
    const bool tool = (ex & WS_EX_TOOLWINDOW) != 0;
    if (style & WS_THICKFRAME) {
        f.Border = GetSystemMetrics(SM_CXFRAME);
        f.Sizing = !(style & WS_MAXIMIZE);
    } else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
        f.Border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        f.Border = GetSystemMetrics(SM_CXBORDER);
    }
    if (ex & WS_EX_CLIENTEDGE) f.Edge = GetSystemMetrics(SM_CXEDGE);
    else if (ex & WS_EX_STATICEDGE) f.Edge = GetSystemMetrics(SM_CXBORDER);
    const int b = f.Border;
    int top = b;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.HasCaption = true;
        const int ch = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
        f.Caption = rtl::Rect(b, b, std::max(b, W - b), b + ch);
        top += ch;
        if (style & WS_SYSMENU) {
            const int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2, bh = ch - 4, y = b + 2;
            int right = W - b - 2;
            f.Close = rtl::Rect(right - bw, y, right, y + bh);
            right -= bw + 2;
            if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
                f.MaxBox = rtl::Rect(right - bw, y, right, y + bh);
                right -= bw;
                f.MinBox = rtl::Rect(right - bw, y, right, y + bh);
            }
            if (!tool) f.SysMenu = rtl::Rect(b + 1, b + 1, b + ch - 1, b + ch - 1);
        }
    }
    TRect c = rtl::Rect(b + f.Edge, top + f.Edge, W - b - f.Edge, H - b - f.Edge);
    if (style & WS_VSCROLL) {
        f.VScroll = true;
        c.Right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL) {
        f.HScroll = true;
        c.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    c.Right = std::max(c.Right, c.Left);
    c.Bottom = std::max(c.Bottom, c.Top);
    f.Client = c;
    return f;
}

MINMAXINFO MinMaxInfo(HWND h)
{
    MONITORINFO mi;
    GetMonitorInfo(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
    MINMAXINFO mmi;
    mmi.ptMaxSize = {mi.rcWork.Width(), mi.rcWork.Height()};
    mmi.ptMaxPosition = mi.rcWork.TopLeft();
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendSys(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (TWnd* w = Find(h)) {
        w->MinTrack = {std::max(mmi.ptMinTrackSize.X, 1), std::max(mmi.ptMinTrackSize.Y, 1)};
        w->MaxTrack = {std::max(mmi.ptMaxTrackSize.X, w->MinTrack.cx), std::max(mmi.ptMaxTrackSize.Y, w->MinTrack.cy)};
    }
    return mmi;
}

} // namespace detail

namespace {

HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(uintptr_t(index + 1)); }

void FrameBand(HDC dc, const TRect& outer, int thickness, HBRUSH brush)
{
    if (thickness <= 0) return;
    const TRect parts[4] = {
        rtl::Rect(outer.Left, outer.Top, outer.Right, outer.Top + thickness),
        rtl::Rect(outer.Left, outer.Bottom - thickness, outer.Right, outer.Bottom),
        rtl::Rect(outer.Left, outer.Top, outer.Left + thickness, outer.Bottom),
        rtl::Rect(outer.Right - thickness, outer.Top, outer.Right, outer.Bottom),
    };
    for (const auto& r : parts) FillRect(dc, &r, brush);
}

void DrawCaptionButton(HDC dc, const TRect& r, int kind, bool zoomed)
{
    if (rtl::IsRectEmpty(r)) return;
    FillRect(dc, &r, SysBrush(COLOR_BTNFACE));
    FrameRect(dc, &r, SysBrush(COLOR_BTNSHADOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    const int l = r.Left + 4, t = r.Top + 3, rr = r.Right - 4, b = r.Bottom - 3;
    switch (kind) {
    case HTCLOSE:
        MoveToEx(dc, l, t, nullptr);
        LineTo(dc, rr, b);
        MoveToEx(dc, rr - 1, t, nullptr);
        LineTo(dc, l - 1, b);
        break;
    case HTMAXBUTTON: {
        const TRect box = zoomed ? rtl::Rect(l + 2, t + 2, rr, b) : rtl::Rect(l, t, rr, b);
        FrameRect(dc, &box, SysBrush(COLOR_BTNTEXT));
        break;
    }
    case HTMINBUTTON:
        MoveToEx(dc, l, b - 1, nullptr);
        LineTo(dc, rr, b - 1);
        break;
    default: break;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The standard frame, painted plainly. Draws only what the style has.
void PaintFrame(HWND hwnd)
{
    TWnd* w = Find(hwnd);
    if (!w || !Visible(w)) return;
    const TFrame f = StandardFrame(w);
    const TRect all = rtl::Rect(0, 0, w->Width(), w->Height());
    if (f.Border == 0 && f.Edge == 0 && !f.VScroll && !f.HScroll) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    if (f.Border > 0) {
        const int ring = (w->Style & WS_THICKFRAME) ? (w->DrawnActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                                    : COLOR_BTNFACE;
        FrameBand(dc, all, f.Border, SysBrush(ring));
        FrameBand(dc, all, 1, SysBrush(COLOR_WINDOWFRAME));
    }
    if (f.HasCaption) {
        const bool active = w->DrawnActive;
        FillRect(dc, &f.Caption, SysBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        TRect text = f.Caption;
        text.Left += rtl::IsRectEmpty(f.SysMenu) ? 4 : f.SysMenu.Right + 2;
        const TRect* first = !rtl::IsRectEmpty(f.MinBox) ? &f.MinBox : !rtl::IsRectEmpty(f.Close) ? &f.Close : nullptr;
        if (first) text.Right = first->Left - 2;
        if (!w->Text.empty() && text.Right > text.Left) {
            HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            const String title = w->Text;
            DrawText(dc, title.c_str(), static_cast<int>(title.size()), &text,
                     DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
            SelectObject(dc, oldFont);
        }
        const bool zoomed = (w->Style & WS_MAXIMIZE) != 0;
        DrawCaptionButton(dc, f.MinBox, HTMINBUTTON, zoomed);
        DrawCaptionButton(dc, f.MaxBox, HTMAXBUTTON, zoomed);
        DrawCaptionButton(dc, f.Close, HTCLOSE, zoomed);
    }
    if (f.Edge > 0) {
        TRect e = f.Client;
        if (f.VScroll) e.Right += GetSystemMetrics(SM_CXVSCROLL);
        if (f.HScroll) e.Bottom += GetSystemMetrics(SM_CYHSCROLL);
        rtl::InflateRect(e, f.Edge, f.Edge);
        FrameBand(dc, e, f.Edge, SysBrush(COLOR_BTNSHADOW));
    }
    if (f.VScroll) {
        const TRect r = rtl::Rect(f.Client.Right, f.Client.Top, f.Client.Right + GetSystemMetrics(SM_CXVSCROLL),
                                  f.Client.Bottom + (f.HScroll ? GetSystemMetrics(SM_CYHSCROLL) : 0));
        FillRect(dc, &r, SysBrush(COLOR_SCROLLBAR));
    }
    if (f.HScroll) {
        const TRect r = rtl::Rect(f.Client.Left, f.Client.Bottom, f.Client.Right,
                                  f.Client.Bottom + GetSystemMetrics(SM_CYHSCROLL));
        FillRect(dc, &r, SysBrush(COLOR_SCROLLBAR));
    }
    ReleaseDC(hwnd, dc);
}

LRESULT HitTest(TWnd* w, POINT screen)
{
    const TPoint o = ScreenOrigin(w);
    const POINT p{screen.X - o.X, screen.Y - o.Y};
    const int W = w->Width(), H = w->Height();
    if (!rtl::PtInRect(rtl::Rect(0, 0, W, H), p)) return HTNOWHERE;
    if (rtl::PtInRect(w->Client, p)) return HTCLIENT;
    if (w->Style & WS_MINIMIZE) return HTCAPTION;
    const TFrame f = StandardFrame(w);
    const int b = f.Border;
    if (b > 0 && (p.X < b || p.Y < b || p.X >= W - b || p.Y >= H - b)) {
        if (!f.Sizing) return HTBORDER;
        const int corner = GetSystemMetrics(SM_CXSIZE) + b;
        const bool left = p.X < b, right = p.X >= W - b, top = p.Y < b, bottom = p.Y >= H - b;
        const bool nearLeft = p.X < corner, nearRight = p.X >= W - corner;
        const bool nearTop = p.Y < corner, nearBottom = p.Y >= H - corner;
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        return HTBOTTOM;
    }
    if (f.HasCaption && rtl::PtInRect(f.Caption, p)) {
        if (rtl::PtInRect(f.Close, p)) return HTCLOSE;
        if (rtl::PtInRect(f.MaxBox, p)) return HTMAXBUTTON;
        if (rtl::PtInRect(f.MinBox, p)) return HTMINBUTTON;
        if (rtl::PtInRect(f.SysMenu, p)) return HTSYSMENU;
        return HTCAPTION;
    }
    if (f.VScroll && p.X >= f.Client.Right && p.X < f.Client.Right + GetSystemMetrics(SM_CXVSCROLL) &&
        p.Y >= f.Client.Top && p.Y < f.Client.Bottom)
        return HTVSCROLL;
    if (f.HScroll && p.Y >= f.Client.Bottom && p.Y < f.Client.Bottom + GetSystemMetrics(SM_CYHSCROLL) &&
        p.X >= f.Client.Left && p.X < f.Client.Right)
        return HTHSCROLL;
    return HTBORDER;
}

bool IsMouseMessage(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT m)
{
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// Where a move or size measures from: the press that started it. The pointer has often
// gone on by the time the mode starts (a window manager that sees the press first
// passes it on late, a form pumps messages before it lets the press through), and
// measuring from the pointer would drop that first stretch of the drag. The press's
// point comes with the command (DefWindowProc passes it on), or, for a command sent
// with none (lParam 0) while a press is the message being handled, from that message;
// started any other way, the mode measures from the pointer.
POINT DragAnchor(LPARAM commandPoint)
{
    if (commandPoint != 0) return {GET_X_LPARAM(commandPoint), GET_Y_LPARAM(commandPoint)};
    const MSG& last = S().LastMsg;
    switch (last.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return last.pt;
    default: {
        POINT now;
        GetCursorPos(&now);
        return now;
    }
    }
}

// Moves (edge 0) or sizes (edge WMSZ_...) the window with the mouse until release.
void MoveSizeMode(HWND hwnd, int edge, LPARAM commandPoint)
{
    TWnd* w = Find(hwnd);
    if (!w || !KeyDown(VK_LBUTTON) || (w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) return;
    TDispatchScope scope;
    const POINT start = DragAnchor(commandPoint);
    RECT orig;
    GetWindowRect(hwnd, &orig);
    MINMAXINFO mmi;
    if (edge) {
        mmi = MinMaxInfo(hwnd);
        if (!Find(hwnd)) return;
    }
    SetCapture(hwnd);
    SendSys(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    bool finished = false;
    POINT lastPt = start;
    auto place = [&](RECT r, bool sizing) {
        TWnd* cw = Find(hwnd);
        if (!cw) return;
        if (cw->IsChild()) MapWindowRect(nullptr, cw->Parent, &r);
        SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0 : SWP_NOSIZE));
    };
    auto step = [&](POINT p) {
        if (p == lastPt || !Find(hwnd)) return;
        lastPt = p;
        const int dx = p.X - start.X, dy = p.Y - start.Y;
        RECT r = orig;
        if (!edge) {
            rtl::OffsetRect(r, dx, dy);
            SendSys(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
            r = rtl::Bounds(r.Left, r.Top, orig.Width(), orig.Height());
            place(r, false);
            return;
        }
        const int minX = mmi.ptMinTrackSize.X, maxX = std::max(minX, mmi.ptMaxTrackSize.X);
        const int minY = mmi.ptMinTrackSize.Y, maxY = std::max(minY, mmi.ptMaxTrackSize.Y);
        const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
        const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
        const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
        const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
        if (left) r.Left = orig.Right - std::clamp(orig.Width() - dx, minX, maxX);
        if (right) r.Right = orig.Left + std::clamp(orig.Width() + dx, minX, maxX);
        if (top) r.Top = orig.Bottom - std::clamp(orig.Height() - dy, minY, maxY);
        if (bottom) r.Bottom = orig.Top + std::clamp(orig.Height() + dy, minY, maxY);
        SendSys(hwnd, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
        place(r, true);
    };
    // Motion that came between the press and this mode went elsewhere: catch up with the
    // pointer now rather than at its next move.
    POINT now;
    GetCursorPos(&now);
    step(now);
    ModalLoop(
        TModeKind::SizeMove, hwnd,
        [&](const MSG& m) {
            if (IsMouseMessage(m.message)) {
                if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) step(m.pt);
                if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
                    step(m.pt);
                    finished = true;
                }
                return true;
            }
            if (IsKeyMessage(m.message)) {
                if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                    if (m.wParam == VK_ESCAPE) {
                        place(orig, edge != 0);
                        finished = true;
                    } else if (m.wParam == VK_RETURN) {
                        finished = true;
                    }
                }
                return true;
            }
            return false;
        },
        [&]() { return finished || !Find(hwnd) || GetCapture() != hwnd; });
    if (GetCapture() == hwnd) ReleaseCapture();
    if (Find(hwnd)) SendSys(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// A caption button held down: the command runs when the button is released over it.
void CaptionButtonMode(HWND hwnd, int hit)
{
    if (!KeyDown(VK_LBUTTON)) return;
    TDispatchScope scope;
    bool finished = false, chosen = false;
    SetCapture(hwnd);
    ModalLoop(
        TModeKind::Button, hwnd,
        [&](const MSG& m) {
            if (IsMouseMessage(m.message)) {
                if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
                    TWnd* w = Find(hwnd);
                    chosen = w && HitTest(w, m.pt) == hit;
                    finished = true;
                }
                return true;
            }
            return IsKeyMessage(m.message);
        },
        [&]() { return finished || !Find(hwnd) || GetCapture() != hwnd; });
    if (GetCapture() == hwnd) ReleaseCapture();
    TWnd* w = Find(hwnd);
    if (!chosen || !w) return;
    WPARAM cmd = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE
                 : (w->Style & WS_MAXIMIZE)                    ? SC_RESTORE
                                                               : SC_MAXIMIZE;
    SendSys(hwnd, WM_SYSCOMMAND, cmd, 0);
}

LRESULT SysCommand(HWND hwnd, TWnd* w, WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFF0) {
    case SC_MOVE:
        if (wParam & 0x000F) MoveSizeMode(hwnd, 0, lParam);
        return 0;
    case SC_SIZE: {
        const int edge = static_cast<int>(wParam & 0x000F);
        if (edge >= static_cast<int>(WMSZ_LEFT) && edge <= static_cast<int>(WMSZ_BOTTOMRIGHT))
            MoveSizeMode(hwnd, edge, lParam);
        return 0;
    }
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE:
        if (!(w->Style & WS_MAXIMIZE)) ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        if (w->Style & (WS_MINIMIZE | WS_MAXIMIZE)) ShowWindow(hwnd, SW_RESTORE);
        return 0;
    case SC_CLOSE:
        if (!(w->Class->Style & CS_NOCLOSE)) SendSys(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default: return 0; // SC_KEYMENU and the rest: no system menu to show
    }
}

LRESULT SetCursorByHit(TWnd* w, HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (w->IsChild()) {
        if (SendMessage(w->Parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (!(w = Find(hwnd))) return FALSE;
    }
    const int hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    LPCWSTR shape = IDC_ARROW;
    switch (hit) {
    case HTCLIENT:
        if (!w->Class->Cursor) return FALSE;
        SetCursor(w->Class->Cursor);
        return TRUE;
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return TRUE;
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWnd* w = Find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->Text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        w->Text = text ? String(text) : String();
        if ((w->Style & WS_CAPTION) == WS_CAPTION) PaintFrame(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        const int max = static_cast<int>(wParam);
        if (!buffer || max <= 0) return 0;
        const int n = std::min<int>(static_cast<int>(w->Text.size()), max - 1);
        std::copy_n(w->Text.data(), n, buffer);
        buffer[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->Text.size());
    case WM_NCCALCSIZE: {
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // The frame of a window of the proposed size and the current styles.
        TWnd probe;
        probe.Style = w->Style;
        probe.ExStyle = w->ExStyle;
        probe.Rect = rtl::Rect(0, 0, r->Width(), r->Height());
        const TFrame f = StandardFrame(&probe);
        *r = rtl::Rect(r->Left + f.Client.Left, r->Top + f.Client.Top, r->Left + f.Client.Right,
                       r->Top + f.Client.Bottom);
        return 0;
    }
    case WM_NCHITTEST: return HitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintFrame(hwnd); return 0;
    case WM_NCACTIVATE:
        w->DrawnActive = wParam != 0;
        PaintFrame(hwnd);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->Style & WS_MINIMIZE)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->IsChild()) {
            if (LRESULT r = SendMessage(w->Parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: return SetCursorByHit(w, hwnd, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (w->IsChild()) return SendMessage(w->Parent, msg, wParam, lParam);
        return 0;
    case WM_NCLBUTTONDOWN: {
        TWnd* root = Root(w);
        if (root && root->Handle != S().Active && !(root->ExStyle & WS_EX_NOACTIVATE)) {
            Activate(root->Handle, WA_CLICKACTIVE, true);
            if (!Find(hwnd)) return 0;
        }
        const int hit = static_cast<int>(wParam);
        if (hit == HTCAPTION) SendSys(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) SendSys(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - 9), lParam);
        else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) CaptionButtonMode(hwnd, hit);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            if (w->Style & WS_MINIMIZE) SendSys(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
            else if (w->Style & WS_MAXIMIZEBOX)
                SendSys(hwnd, WM_SYSCOMMAND, (w->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        }
        return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, w, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29))) {
            if (TWnd* root = Root(w)) SendSys(root->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp || (wp->flags & SWP_NOSIZE) || (w->Style & WS_MINIMIZE)) return 0;
        if (!(w->Style & WS_THICKFRAME) && (w->Style & (WS_POPUP | WS_CHILD))) return 0;
        const MINMAXINFO m = MinMaxInfo(hwnd);
        wp->cx = std::clamp(wp->cx, m.ptMinTrackSize.X, std::max(m.ptMinTrackSize.X, m.ptMaxTrackSize.X));
        wp->cy = std::clamp(wp->cy, m.ptMinTrackSize.Y, std::max(m.ptMinTrackSize.Y, m.ptMaxTrackSize.Y));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->Class->Background;
        if (!brush) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOCLIENTMOVE))
            SendSys(hwnd, WM_MOVE, 0, MAKELPARAM(w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top));
        if (!(w = Find(hwnd))) return 0;
        if (!(wp->flags & SWP_NOCLIENTSIZE)) {
            const WPARAM kind = (w->Style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                           : SIZE_RESTORED;
            SendSys(hwnd, WM_SIZE, kind, MAKELPARAM(w->Client.Width(), w->Client.Height()));
        }
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_CANCELMODE:
        // Ends what this window runs: its menu, its move or size mode, its capture
        // (a window being disabled hears it too, and must not end another's).
        EndMenuOf(hwnd);
        if (S().ModeWnd == hwnd) CancelMode();
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR) {
            HIMC imc = ImmGetContext(hwnd);
            const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
            if (bytes > 0) {
                String units(static_cast<size_t>(bytes) / 2, u'\0');
                ImmGetCompositionStringW(imc, GCS_RESULTSTR, units.data(), static_cast<DWORD>(bytes));
                SendImeChars(hwnd, units);
            }
            ImmReleaseContext(hwnd, imc);
        }
        return 0;
    case WM_IME_CHAR:
        if (const TWnd* w = Find(hwnd); w && w->AnsiChars && wParam > 0xFF) {
            SendSys(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
            if (Find(hwnd)) SendSys(hwnd, WM_CHAR, wParam & 0xFF, lParam);
            return 0;
        }
        SendSys(hwnd, WM_CHAR, wParam, lParam);
        return 0;
    default: return 0;
    }
}

} // namespace win
