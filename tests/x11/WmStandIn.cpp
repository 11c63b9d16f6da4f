#include "WmStandIn.h"

#include <X11/Xatom.h>

#include <stdexcept>

namespace x11test {

TWmStandIn::TWmStandIn(const std::string& displayName)
{
    D = XOpenDisplay(displayName.c_str());
    if (!D) throw std::runtime_error("the window manager stand-in cannot connect");
    A_Check = XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False);
    A_State = XInternAtom(D, "_NET_WM_STATE", False);
    A_Vert = XInternAtom(D, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    A_Horz = XInternAtom(D, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    A_WorkArea = XInternAtom(D, "_NET_WORKAREA", False);
    // Client messages to the root reach whoever selects substructure notification.
    XSelectInput(D, DefaultRootWindow(D), SubstructureNotifyMask);
    XSync(D, False);
}

TWmStandIn::~TWmStandIn()
{
    Stop();
    XDeleteProperty(D, DefaultRootWindow(D), A_WorkArea);
    XCloseDisplay(D);
}

void TWmStandIn::Start()
{
    if (!FCheck) FCheck = XCreateSimpleWindow(D, DefaultRootWindow(D), -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(D, DefaultRootWindow(D), A_Check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&FCheck), 1);
    XChangeProperty(D, FCheck, A_Check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&FCheck),
                    1);
    XSync(D, False);
}

void TWmStandIn::Stop()
{
    XDeleteProperty(D, DefaultRootWindow(D), A_Check);
    if (FCheck) XDestroyWindow(D, FCheck);
    FCheck = 0;
    FKept.clear();
    XSync(D, False);
}

void TWmStandIn::Pump()
{
    XSync(D, False);
    while (XPending(D) > 0) {
        XEvent e;
        XNextEvent(D, &e);
        if (FFocusNew && e.type == MapNotify) {
            XSetInputFocus(D, e.xmap.window, RevertToPointerRoot, CurrentTime);
            ++FFocusedCount;
            continue;
        }
        if (!FCheck || e.type != ClientMessage || e.xclient.message_type != A_State) continue;
        const long action = e.xclient.data.l[0];
        const Atom a = static_cast<Atom>(e.xclient.data.l[1]), b = static_cast<Atom>(e.xclient.data.l[2]);
        // Only the two maximised states together, as a maximise command asks them.
        if (!((a == A_Vert && b == A_Horz) || (a == A_Horz && b == A_Vert))) continue;
        const bool now = Maximized(e.xclient.window);
        const bool want = action == 1 ? true : action == 0 ? false : !now;
        if (want && !now) Maximize(e.xclient.window);
        else if (!want && now) Restore(e.xclient.window);
    }
}

rtl::TRect TWmStandIn::WorkArea()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    rtl::TRect r;
    if (XGetWindowProperty(D, DefaultRootWindow(D), A_WorkArea, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        r = rtl::Bounds(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
    } else {
        XWindowAttributes a{};
        XGetWindowAttributes(D, DefaultRootWindow(D), &a);
        r = rtl::Bounds(0, 0, a.width, a.height);
    }
    if (data) XFree(data);
    return r;
}

void TWmStandIn::WriteState(Window w, bool maximized)
{
    if (maximized) {
        const Atom states[2] = {A_Vert, A_Horz};
        XChangeProperty(D, w, A_State, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
    } else {
        XDeleteProperty(D, w, A_State);
    }
}

// The geometry first, the state after, as window managers commonly order it.
void TWmStandIn::Maximize(Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(D, w, &a)) return;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(D, w, DefaultRootWindow(D), 0, 0, &x, &y, &child);
    FKept[w] = rtl::Bounds(x, y, a.width, a.height);
    const rtl::TRect r = WorkArea();
    XMoveResizeWindow(D, w, r.Left, r.Top, static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
    WriteState(w, true);
    XSync(D, False);
}

void TWmStandIn::Restore(Window w)
{
    auto it = FKept.find(w);
    if (it == FKept.end()) return;
    const rtl::TRect r = it->second;
    FKept.erase(it);
    XMoveResizeWindow(D, w, r.Left, r.Top, static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
    WriteState(w, false);
    XSync(D, False);
}

void TWmStandIn::SetWorkArea(const rtl::TRect& work)
{
    if (work.Right <= work.Left) {
        XDeleteProperty(D, DefaultRootWindow(D), A_WorkArea);
    } else {
        const long v[4] = {work.Left, work.Top, work.Right - work.Left, work.Bottom - work.Top};
        XChangeProperty(D, DefaultRootWindow(D), A_WorkArea, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(v), 4);
    }
    if (FCheck) {
        const rtl::TRect r = WorkArea();
        for (const auto& [w, kept] : FKept)
            XMoveResizeWindow(D, w, r.Left, r.Top, static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
    }
    XSync(D, False);
}

} // namespace x11test
