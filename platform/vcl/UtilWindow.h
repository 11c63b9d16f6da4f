// Hidden message-only windows whose messages go to a method: what timers, the hint
// machinery and other non-visual components receive messages through.
//
// The method must handle every message it is given; DefaultWindowMessage passes one
// to the default window procedure. An exception from the method is handed to the
// window-procedure exception handler (the application's HandleException).
#pragma once

#include "platform/vcl/Controls.h"

namespace vcl {

HWND AllocateHWnd(TWndMethod Method);
// Destroys the window and releases its procedure; null or a dead window is ignored.
void DeallocateHWnd(HWND Wnd);
// The default window procedure's answer for a message of such a window.
void DefaultWindowMessage(HWND Wnd, TMessage& Message);

} // namespace vcl
