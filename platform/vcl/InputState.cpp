// See InputState.h: the toolkit's record of capture, focus, activation and keys.
#include "platform/vcl/InputState.h"

#include <bitset>

namespace vcl::input {

using namespace win;

namespace {

struct TState {
    HWND Capture = nullptr;
    HWND Focus = nullptr;
    HWND Active = nullptr;
    std::bitset<256> Down;
};

TState& S()
{
    static TState state;
    return state;
}

HWND Alive(HWND& h)
{
    if (h && !IsWindow(h)) h = nullptr;
    return h;
}

HWND TopLevelOf(HWND h)
{
    HWND root = GetAncestor(h, GA_ROOT);
    return root ? root : h;
}

} // namespace

HWND GetCapture() { return Alive(S().Capture); }

HWND SetCapture(HWND hwnd)
{
    HWND old = GetCapture();
    if (hwnd && !IsWindow(hwnd)) return old;
    S().Capture = hwnd;
    if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

void ReleaseCapture() { SetCapture(nullptr); }

HWND GetFocus() { return Alive(S().Focus); }

HWND SetFocus(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    const HWND old = GetFocus();
    if (old == hwnd) return old;
    if (hwnd) {
        HWND top = TopLevelOf(hwnd);
        if (top != GetActiveWindow()) SetActiveWindow(top);
        // Activation may have moved the focus already (a form focusing its control).
        if (!IsWindow(hwnd)) return nullptr;
        if (GetFocus() == hwnd) return old;
    }
    const HWND prev = GetFocus();
    S().Focus = hwnd;
    if (prev) SendMessage(prev, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && IsWindow(hwnd) && S().Focus == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(prev), 0);
    return old;
}

HWND GetActiveWindow() { return Alive(S().Active); }

HWND SetActiveWindow(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (hwnd) hwnd = TopLevelOf(hwnd);
    HWND old = GetActiveWindow();
    if (old == hwnd) return old;
    S().Active = hwnd;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        // The focus leaves with the activation.
        HWND f = GetFocus();
        if (f && TopLevelOf(f) == old) {
            S().Focus = nullptr;
            SendMessage(f, WM_KILLFOCUS, 0, 0);
        }
    }
    if (hwnd && IsWindow(hwnd) && S().Active == hwnd) {
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    return old;
}

short GetKeyState(int vk)
{
    if (vk < 0 || vk > 255) return 0;
    return S().Down.test(static_cast<size_t>(vk)) ? static_cast<short>(0x8000) : 0;
}

void NoteKeyMessage(UINT msg, WPARAM vk)
{
    if (vk > 255) return;
    bool down;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: down = true; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: down = false; break;
    default: return;
    }
    auto& d = S().Down;
    d.set(vk, down);
    // The sided keys also set the generic ones.
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: d.set(VK_SHIFT, down); break;
    case VK_LCONTROL:
    case VK_RCONTROL: d.set(VK_CONTROL, down); break;
    case VK_LMENU:
    case VK_RMENU: d.set(VK_MENU, down); break;
    default: break;
    }
}

void ResetInputState() { S() = TState(); }

} // namespace vcl::input
