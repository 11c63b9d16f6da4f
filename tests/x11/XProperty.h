// Reading a window's 32-bit property the way the tests check what our windows, the
// window manager and the programs put on the server.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace x11test {

// The values of a format-32 property (as Xlib hands them: longs); empty when the
// window has no such property or it has another format.
inline std::vector<long> LongProperty(Display* d, Window w, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return out;
}

} // namespace x11test
