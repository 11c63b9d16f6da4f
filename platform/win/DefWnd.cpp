// The default window procedure.
//
// What it does so far: WM_NCCREATE accepts and takes the title; WM_SETTEXT,
// WM_GETTEXT and WM_GETTEXTLENGTH keep the title; WM_NCCALCSIZE leaves the client
// area equal to the window (no frame yet); WM_PAINT validates through BeginPaint /
// EndPaint; WM_ERASEBKGND fills with the class brush (1 when it did); WM_WINDOWPOSCHANGED
// sends WM_MOVE and WM_SIZE unless SWP_NOCLIENTMOVE / SWP_NOCLIENTSIZE say the client
// area kept its place or size; WM_CLOSE destroys the window; WM_NCHITTEST answers
// HTCLIENT inside the client area, HTNOWHERE elsewhere; WM_MOUSEACTIVATE MA_ACTIVATE.
// The standard frame, hit-testing, cursors, system commands with their move and size
// loops, activation and the rest are added here as the input side grows; each case
// below is the place for it.
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>

namespace win {

using namespace detail;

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
    case WM_NCCALCSIZE: return 0;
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
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &p);
        RECT c;
        GetClientRect(hwnd, &c);
        return rtl::PtInRect(c, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    default: return 0;
    }
}

// Keyboard translation (WM_CHAR from key messages) belongs to the input side; until
// then no message is translated.
BOOL TranslateMessage(const MSG* msg)
{
    (void)msg;
    return FALSE;
}

} // namespace win
