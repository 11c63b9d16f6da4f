// Capture, keyboard focus, activation and key state as the toolkit asks for them.
//
// The window system answers these questions itself once its input side is in place
// (SetCapture/GetCapture, SetFocus/GetFocus, SetActiveWindow/GetActiveWindow,
// GetKeyState). Until then the toolkit keeps the state here, with the same
// semantics, and every control goes through these functions only, so that switching
// to the window system's own calls is an edit of InputState.cpp alone:
// - SetCapture sends WM_CAPTURECHANGED to the window that loses the capture.
// - SetFocus is synchronous: WM_KILLFOCUS (wParam = the new window) to the old focus,
//   then WM_SETFOCUS (wParam = the old window) to the new one. Focusing a window
//   activates its top-level window first.
// - SetActiveWindow sends WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the window
//   that loses the activation, then WM_NCACTIVATE and WM_ACTIVATE (WA_ACTIVE) to the
//   new one.
// - Key state: the message loop and the controls note every key message they see;
//   GetKeyState's high bit tells whether a key is down.
// Handles of windows that no longer exist count as none.
#pragma once

#include "platform/win/Windows.h"

namespace vcl::input {

using win::HWND;

HWND GetCapture();
// Returns the previous capture window.
HWND SetCapture(HWND hwnd);
void ReleaseCapture();

HWND GetFocus();
// Returns the previous focus window; a window that does not exist is refused (nullptr).
HWND SetFocus(HWND hwnd);

HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);

// Negative (high bit set) while the key is down.
short GetKeyState(int vk);
// Records a key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP); others are ignored.
void NoteKeyMessage(win::UINT msg, win::WPARAM vk);
// Forgets everything (tests, and the toolkit's shut-down).
void ResetInputState();

} // namespace vcl::input
