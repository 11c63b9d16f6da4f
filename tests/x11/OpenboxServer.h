// A real window manager on the tests' Xvfb: openbox as Debian installs it, with its
// default configuration (a fresh HOME and XDG folders, so no user's settings leak in).
// Start returns once openbox manages the screen and handles requests (it has framed a
// probe window);
// Stop ends it and waits until the check window is gone, so the next test meets a bare
// server again. openbox dies with the test process, even when that crashes.
//
// A storm of random input asks for a quieter desktop (Start's quiet): the default
// configuration with one desktop, no menus on the root window and no click bindings
// on the windows. A click or the wheel on the bare root then does nothing: it would
// otherwise open openbox's menus (which take the keyboard and the pointer until they
// close, and offer to end openbox) or move the program's windows to another desktop
// out of sight, none of which is the program's doing. A click on a window focuses and
// raises it through a synchronous grab of the presses on it, which holds all later
// pointer input in the server until openbox lets the press through: under a storm's
// input, many times faster than a hand, presses came out late at the pointer's later
// place, and a press openbox never let through (one during its iconify animation, for
// one) froze the pointer for good. Without those bindings the program activates a
// window it is clicked in itself, as without a window manager. Windows, keys (Alt+F4
// among them) and requests work as by default.
#pragma once

#include <string>
#include <sys/types.h>

struct _XDisplay;

namespace x11test {

// The WM_STATE a window manager put on a window it manages (-1: none). Named without
// Xlib's header, whose macros would reach every file that includes this one.
long WmState(_XDisplay* d, unsigned long w);

class TOpenbox {
public:
    TOpenbox() = default;
    ~TOpenbox() { Stop(); }
    TOpenbox(const TOpenbox&) = delete;
    TOpenbox& operator=(const TOpenbox&) = delete;

    // Starts openbox on `display` unless it runs; false with the reason when it cannot.
    bool Start(const std::string& display, std::string& reason, bool quiet = false);
    void Stop();
    bool Running() const { return FPid > 0; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
    std::string FHome;
};

} // namespace x11test
