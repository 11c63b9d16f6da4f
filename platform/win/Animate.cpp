// AnimateWindow: a synchronous fade (or a plain wait for the other kinds) on the
// display's clock, pumping messages like the other modal loops.
#include "platform/display/Display.h"
#include "platform/win/Internal.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinUser.h"

#include <algorithm>

namespace win {

using namespace detail;

namespace {

// Dispatches what is there, then waits for input, a timer or Until, whichever is first.
void PumpUntil(uint64_t Until)
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    const uint64_t now = GetTickCount64();
    if (now >= Until) return;
    const auto timer = NextTimerDue();
    display::Current().WaitForInput(timer ? std::min(*timer, Until) : Until);
}

} // namespace

BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags)
{
    if (!IsWindow(hwnd)) return FALSE;
    const bool hide = (flags & AW_HIDE) != 0;
    if (hide == !IsWindowVisible(hwnd)) return FALSE;

    const bool child = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    const LONG_PTR exStyle = GetWindowLong(hwnd, GWL_EXSTYLE);
    const bool wasLayered = (exStyle & WS_EX_LAYERED) != 0;
    COLORREF oldKey = 0;
    BYTE oldAlpha = 255;
    DWORD oldFlags = 0;
    // A window layered through UpdateLayeredWindow keeps its picture: it is not faded.
    const bool hadAttributes = wasLayered && GetLayeredWindowAttributes(hwnd, &oldKey, &oldAlpha, &oldFlags);
    const bool fade = (flags & AW_BLEND) && !child && (!wasLayered || hadAttributes);

    auto setAlpha = [&](BYTE a) {
        SetLayeredWindowAttributes(hwnd, oldKey, static_cast<BYTE>(a * oldAlpha / 255),
                                   (oldFlags & LWA_COLORKEY) | LWA_ALPHA);
    };
    if (fade) {
        if (!wasLayered) SetWindowLong(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
        setAlpha(hide ? 255 : 0);
    }
    if (!hide) ShowWindow(hwnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);

    const uint64_t start = GetTickCount64();
    const uint64_t end = start + time;
    for (;;) {
        const uint64_t now = GetTickCount64();
        if (now >= end || !IsWindow(hwnd)) break;
        if (fade) {
            const uint64_t done = now - start;
            const BYTE a = static_cast<BYTE>(255 * done / std::max<uint64_t>(time, 1));
            setAlpha(hide ? static_cast<BYTE>(255 - a) : a);
        }
        PumpUntil(std::min<uint64_t>(now + 10, end));
    }
    if (!IsWindow(hwnd)) return FALSE;

    if (hide) ShowWindow(hwnd, SW_HIDE);
    if (fade) {
        if (!wasLayered)
            SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        else
            SetLayeredWindowAttributes(hwnd, oldKey, oldAlpha, oldFlags);
    }
    return TRUE;
}

} // namespace win
