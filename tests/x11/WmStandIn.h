// A stand-in for an EWMH window manager, on a connection of its own: it owns
// _NET_SUPPORTING_WM_CHECK while it runs, and it honours _NET_WM_STATE requests for
// the two maximised states (add, remove, toggle) the way a window manager does: it
// keeps the window's geometry, sizes the window to the work area (the current
// desktop's entry of _NET_WORKAREA, else the whole root), and only then says so in
// _NET_WM_STATE; a restore puts the kept geometry back. It maximises and restores of
// its own too (what its key binding or a task bar would do), and a new work area it
// publishes refits the windows it maximised.
//
// Asked to (FocusNewWindows), it gives the keyboard focus to every window mapped from
// then on, whatever the window's hints say, as a window manager that focuses every
// new window would at its harshest.
//
// It does not redirect: windows map and move without it, as on a bare server. It
// acts only when pumped (Pump), which the fixture's hook for other clients does.
#pragma once

#include "platform/base/Types.h"

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace x11test {

class TWmStandIn {
public:
    explicit TWmStandIn(const std::string& displayName);
    ~TWmStandIn();
    TWmStandIn(const TWmStandIn&) = delete;
    TWmStandIn& operator=(const TWmStandIn&) = delete;

    // Takes _NET_SUPPORTING_WM_CHECK; Stop gives it up (and forgets what it kept).
    void Start();
    void Stop();
    // Answers the requests that came in.
    void Pump();

    // Of its own accord.
    void Maximize(Window w);
    void Restore(Window w);
    // Publishes one work area for desktop 0 (an empty rectangle: none) and refits the
    // windows it keeps maximised.
    void SetWorkArea(const rtl::TRect& work);

    bool Maximized(Window w) const { return FKept.count(w) != 0; }

    void FocusNewWindows(bool on) { FFocusNew = on; }
    // How many windows it focused so.
    int Focused() const { return FFocusedCount; }

private:
    rtl::TRect WorkArea();
    void WriteState(Window w, bool maximized);

    Display* D = nullptr;
    Window FCheck = 0;
    Atom A_Check, A_State, A_Vert, A_Horz, A_WorkArea;
    std::map<Window, rtl::TRect> FKept; // the geometry each maximised window had
    bool FFocusNew = false;
    int FFocusedCount = 0;
};

} // namespace x11test
