#include "platform/display/x11/X11Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace display::x11 {

std::vector<TMonitor> ArrangeMonitors(const std::vector<TRect>& heads, const TRect& root,
                                      const std::optional<TRect>& primary, const std::optional<TRect>& workArea)
{
    std::vector<TRect> kept;
    for (const TRect& head : heads) {
        TRect on;
        if (rtl::IntersectRect(on, head, root) && std::find(kept.begin(), kept.end(), on) == kept.end())
            kept.push_back(on);
    }
    if (kept.empty()) kept.push_back(root);

    auto first = kept.end();
    if (primary) first = std::find(kept.begin(), kept.end(), *primary);
    if (first == kept.end())
        first = std::find_if(kept.begin(), kept.end(), [](const TRect& r) { return rtl::PtInRect(r, TPoint{0, 0}); });
    if (first != kept.end()) std::rotate(kept.begin(), first, first + 1);

    std::vector<TMonitor> monitors;
    for (const TRect& r : kept) {
        TMonitor m{r, r};
        TRect work;
        if (workArea && rtl::IntersectRect(work, r, *workArea)) m.Work = work;
        monitors.push_back(m);
    }
    return monitors;
}

TMonitorReader::TMonitorReader(Display* dpy, unsigned long root) : Dpy(dpy), Root(root)
{
    int events = 0, errors = 0;
    HaveXinerama = XineramaQueryExtension(Dpy, &events, &errors) != 0;
    int major = 0, minor = 0;
    if (XRRQueryExtension(Dpy, &events, &errors) && XRRQueryVersion(Dpy, &major, &minor) && major == 1) {
        RandrEvents = events;
        RandrMinor = minor;
        XRRSelectInput(Dpy, Root, RRScreenChangeNotifyMask);
    }
}

TRect TMonitorReader::RootRect() const
{
    XWindowAttributes a{};
    XGetWindowAttributes(Dpy, Root, &a);
    return rtl::Rect(0, 0, std::max(1, a.width), std::max(1, a.height));
}

std::vector<TRect> TMonitorReader::Heads() const
{
    std::vector<TRect> heads;
    if (!HaveXinerama || !XineramaIsActive(Dpy)) return heads;
    int n = 0;
    XineramaScreenInfo* info = XineramaQueryScreens(Dpy, &n);
    for (int i = 0; info && i < n; ++i)
        heads.push_back(rtl::Bounds(info[i].x_org, info[i].y_org, info[i].width, info[i].height));
    if (info) XFree(info);
    return heads;
}

std::optional<TRect> TMonitorReader::PrimaryRect() const
{
    std::optional<TRect> found;
    if (RandrMinor >= 5) {
        int n = 0;
        XRRMonitorInfo* list = XRRGetMonitors(Dpy, Root, True, &n);
        for (int i = 0; list && i < n && !found; ++i)
            if (list[i].primary) found = rtl::Bounds(list[i].x, list[i].y, list[i].width, list[i].height);
        if (list) XRRFreeMonitors(list);
        return found;
    }
    if (RandrMinor < 3) return found;
    const RROutput output = XRRGetOutputPrimary(Dpy, Root);
    if (output == None) return found;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(Dpy, Root);
    if (!res) return found;
    XRROutputInfo* out = XRRGetOutputInfo(Dpy, res, output);
    XRRCrtcInfo* crtc = out && out->crtc != None ? XRRGetCrtcInfo(Dpy, res, out->crtc) : nullptr;
    if (crtc && crtc->mode != None)
        found = rtl::Bounds(crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height));
    if (crtc) XRRFreeCrtcInfo(crtc);
    if (out) XRRFreeOutputInfo(out);
    XRRFreeScreenResources(res);
    return found;
}

std::vector<TMonitor> TMonitorReader::Read(const std::optional<TRect>& workArea) const
{
    return ArrangeMonitors(Heads(), RootRect(), PrimaryRect(), workArea);
}

bool TMonitorReader::Changed(XEvent& e) const
{
    if (RandrEvents < 0 || e.type != RandrEvents + RRScreenChangeNotify) return false;
    XRRUpdateConfiguration(&e);
    return true;
}

} // namespace display::x11
