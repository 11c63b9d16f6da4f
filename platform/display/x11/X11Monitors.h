// The monitors of an X server: the heads its Xinerama extension reports, the primary
// one first, each with its work area; the whole root as the one monitor of a server
// without Xinerama (or with Xinerama switched off).
//
// Decisions:
// - The heads come from Xinerama. Current servers derive it from RandR (each active
//   monitor, including those a user defines with RandR 1.5, is a head); a server that
//   joins several screens into one root (a nested server started with +xinerama) has
//   only Xinerama to say where they lie, and its RandR knows the first screen alone.
// - The primary monitor is the head with the rectangle RandR calls primary: the
//   monitor marked primary (RandR 1.5), else the CRTC that shows the primary output
//   (RandR 1.3 and 1.4). Where RandR names none, or names a rectangle no head has (the
//   joined screens above), it is the head that holds the root's origin (0, 0), where
//   the system we stand in for always has its primary monitor and where code written
//   for it looks for the screen; failing that, the first head.
// - The rest keep the server's order. Heads with the same rectangle (outputs that
//   mirror each other, on servers that list each) are one monitor; a head cut to
//   nothing by the root is dropped; none left: the root.
// - The work area: the window manager publishes one rectangle for the whole root
//   (_NET_WORKAREA: the root less the panels' struts), so each monitor's work area is
//   its rectangle cut by it. A monitor that rectangle misses keeps its whole
//   rectangle.
// - Changes: the reader asks the server for RandR's screen change events on the root
//   (sent at every change of outputs, CRTCs, the primary output or the size); the
//   display re-reads on them (Changed) as on a ConfigureNotify of the root (a resize;
//   current servers send one at every such change too, and at a change of RandR 1.5
//   monitors, which has no event of its own) and on a new work area.
#pragma once

#include "platform/display/Display.h"

#include <optional>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace display::x11 {

// The monitor list from the heads a server reports (see above), without the server:
// `root` is the root window's rectangle, `primary` the rectangle RandR calls primary,
// `workArea` the window manager's (nullopt: none published).
std::vector<TMonitor> ArrangeMonitors(const std::vector<TRect>& heads, const TRect& root,
                                      const std::optional<TRect>& primary, const std::optional<TRect>& workArea);

class TMonitorReader {
public:
    // Asks which of Xinerama and RandR the server offers and selects RandR's screen
    // change events on the root window.
    TMonitorReader(_XDisplay* dpy, unsigned long root);

    // The monitors now, primary first, with the window manager's work area.
    std::vector<TMonitor> Read(const std::optional<TRect>& workArea) const;
    // Whether the event tells that the server's monitors may have changed (one of
    // RandR's); Xlib's idea of the screen's size is brought up to date with it.
    bool Changed(_XEvent& e) const;

private:
    TRect RootRect() const;
    std::vector<TRect> Heads() const;
    std::optional<TRect> PrimaryRect() const;

    _XDisplay* Dpy;
    unsigned long Root;
    bool HaveXinerama = false;
    int RandrEvents = -1; // RandR's first event number (-1: no RandR)
    int RandrMinor = -1;  // RandR 1.x's minor version
};

} // namespace display::x11
