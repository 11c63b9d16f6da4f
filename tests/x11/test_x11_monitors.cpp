// The monitors of the live display: the heads the X server reports, primary first,
// each with the window manager's work area cut to it, and the list followed when the
// server's monitors change.
//   - How heads become the monitor list, without a server (a table).
//   - On two monitors side by side (Xephyr with two screens joined by Xinerama): the
//     monitors read back, through the display and through the window system's
//     metrics and monitor functions, and a published work area cut to each.
//   - On an Xvfb of the tests' own, changed through RandR: monitors a user defines
//     (RandR 1.5) appear and go, the root resized, each reported to the window system,
//     which refits a maximised window to its monitor.
#include "platform/display/x11/X11Monitors.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "X11Fixture.h"
// After the test framework: Xlib's macros (None) would spoil its names.
#include "WmStandIn.h"
#include "XephyrServer.h"
#include "XvfbServer.h"

#include <X11/extensions/Xrandr.h>

#include <cstring>
#include <memory>

using namespace win;
using namespace testkit;
using display::TMonitor;
using display::x11::ArrangeMonitors;
using x11test::X11Test;

namespace {

// ---- Heads into monitors -------------------------------------------------------------

TEST(X11MonitorList, HeadsBecomeMonitorsPrimaryFirstEachWithItsWorkArea)
{
    const rtl::TRect root = rtl::Rect(0, 0, 2560, 800);
    const rtl::TRect left = rtl::Rect(0, 0, 1280, 800), right = rtl::Rect(1280, 0, 2560, 800);
    const rtl::TRect third = rtl::Rect(2560, 0, 3840, 800), wide = rtl::Rect(0, 0, 3840, 800);
    struct Case {
        const char* What;
        std::vector<rtl::TRect> Heads;
        rtl::TRect Root;
        std::optional<rtl::TRect> Primary, Work;
        std::vector<TMonitor> Want;
    };
    const Case cases[] = {
        {"no Xinerama: the root", {}, root, std::nullopt, std::nullopt, {{root, root}}},
        {"the root cut by the work area", {}, root, std::nullopt, rtl::Rect(0, 30, 2560, 800),
         {{root, rtl::Rect(0, 30, 2560, 800)}}},
        {"none named primary: the head at the origin", {right, left}, root, std::nullopt, std::nullopt,
         {{left, left}, {right, right}}},
        {"the one RandR names, the others in the server's order", {left, right, third}, wide, third, std::nullopt,
         {{third, third}, {left, left}, {right, right}}},
        {"RandR names a rectangle no head has: the head at the origin", {right, left}, root,
         rtl::Rect(0, 0, 640, 480), std::nullopt, {{left, left}, {right, right}}},
        {"no head at the origin: the first", {rtl::Rect(100, 0, 1380, 800), rtl::Rect(1380, 0, 2660, 800)},
         rtl::Rect(0, 0, 2660, 800), std::nullopt, std::nullopt,
         {{rtl::Rect(100, 0, 1380, 800), rtl::Rect(100, 0, 1380, 800)},
          {rtl::Rect(1380, 0, 2660, 800), rtl::Rect(1380, 0, 2660, 800)}}},
        {"mirrored heads are one", {left, left, right}, root, std::nullopt, std::nullopt,
         {{left, left}, {right, right}}},
        {"cut to the root; outside it, none", {rtl::Rect(1280, 0, 2600, 900), rtl::Rect(3000, 0, 4000, 800), left},
         root, std::nullopt, std::nullopt, {{left, left}, {right, right}}},
        {"a panel along the bottom of the root", {left, right}, root, std::nullopt, rtl::Rect(0, 0, 2560, 770),
         {{left, rtl::Rect(0, 0, 1280, 770)}, {right, rtl::Rect(1280, 0, 2560, 770)}}},
        {"a panel at the left of the left monitor", {left, right}, root, std::nullopt, rtl::Rect(60, 0, 2560, 800),
         {{left, rtl::Rect(60, 0, 1280, 800)}, {right, right}}},
        {"a work area that misses a monitor leaves it whole", {left, right}, root, std::nullopt, left,
         {{left, left}, {right, right}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ArrangeMonitors(c.Heads, c.Root, c.Primary, c.Work), c.Want);
    }
}

// ---- Two monitors side by side --------------------------------------------------------

const rtl::TRect LeftMonitor = rtl::Rect(0, 0, 1280, 800);
const rtl::TRect RightMonitor = rtl::Rect(1280, 0, 2560, 800);

class X11TwoMonitors : public X11Test {
protected:
    bool EnsureServer(std::string& name, std::string& reason) override
    {
        return Use(x11test::SharedXephyr(), name, reason);
    }
    MONITORINFO InfoAt(POINT p)
    {
        MONITORINFO mi{};
        GetMonitorInfo(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi);
        return mi;
    }
};

TEST_F(X11TwoMonitors, TheHeadsReadBackPrimaryFirstThroughTheWindowSystem)
{
    EXPECT_EQ(X().Monitors(), (std::vector<TMonitor>{{LeftMonitor, LeftMonitor}, {RightMonitor, RightMonitor}}));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280) << "the screen is the primary monitor";
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
    const MONITORINFO second = InfoAt({2000, 400});
    EXPECT_EQ(rtl::TRect(second.rcMonitor), RightMonitor);
    EXPECT_EQ(second.dwFlags & MONITORINFOF_PRIMARY, 0u);
    EXPECT_NE(InfoAt({100, 100}).dwFlags & MONITORINFOF_PRIMARY, 0u);
}

// A window manager's work area (a panel along the bottom, then one at the left of the
// left monitor) is cut to each monitor, and each change reaches every window.
TEST_F(X11TwoMonitors, APublishedWorkAreaIsCutToEachMonitor)
{
    TMessageLog log;
    HWND h =
        CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE).Bounds(rtl::Rect(1500, 100, 1700, 300)).Log(&log));
    Settle();
    x11test::TWmStandIn wm(ServerName());
    struct Case {
        rtl::TRect Published;
        rtl::TRect LeftWork, RightWork;
    };
    const Case cases[] = {
        {rtl::Rect(0, 0, 2560, 770), rtl::Rect(0, 0, 1280, 770), rtl::Rect(1280, 0, 2560, 770)},
        {rtl::Rect(60, 0, 2560, 800), rtl::Rect(60, 0, 1280, 800), RightMonitor},
    };
    for (const Case& c : cases) {
        log.Clear();
        wm.SetWorkArea(c.Published);
        const std::vector<TMonitor> want{{LeftMonitor, c.LeftWork}, {RightMonitor, c.RightWork}};
        EXPECT_TRUE(PumpUntil([&] { return X().Monitors() == want; }))
            << "the work area published as " << c.Published.Left << ", " << c.Published.Top << ", "
            << c.Published.Right << ", " << c.Published.Bottom << " was not cut to the monitors";
        EXPECT_EQ(rtl::TRect(InfoAt({2000, 400}).rcWork), c.RightWork);
        const TLoggedMessage* m = log.Last(WM_SETTINGCHANGE, h);
        ASSERT_NE(m, nullptr) << "the window never heard of the new work area";
        EXPECT_EQ(m->WParam, WPARAM(SPI_SETWORKAREA));
    }
}

// ---- The server's monitors change ----------------------------------------------------

// An Xvfb of these tests' own (its monitors are changed here; the other tests' Xvfb
// stays as it was), 1280 x 800 with RandR.
x11test::TXvfb& ChangingXvfb()
{
    x11test::SharedXvfb(); // made first, so it is stopped after this one
    static x11test::TXvfb server;
    return server;
}

class X11MonitorChange : public X11Test {
protected:
    bool EnsureServer(std::string& name, std::string& reason) override { return Use(ChangingXvfb(), name, reason); }
    void TearDown() override
    {
        // Whatever a test changed goes back, so the next meets the server as started.
        if (Check()) {
            DeleteMonitors();
            RestoreMode();
        }
        X11Test::TearDown();
    }

    // A monitor a user defines (RandR 1.5, as xrandr --setmonitor does), showing the
    // server's output or none.
    void SetMonitor(const char* name, const rtl::TRect& r, bool primary, bool withOutput)
    {
        XRRMonitorInfo* m = XRRAllocateMonitor(Check(), withOutput ? 1 : 0);
        m->name = XInternAtom(Check(), name, False);
        m->primary = primary;
        m->x = r.Left;
        m->y = r.Top;
        m->width = r.Width();
        m->height = r.Height();
        m->mwidth = r.Width() / 4;
        m->mheight = r.Height() / 4;
        if (withOutput) {
            XRRScreenResources* res = XRRGetScreenResourcesCurrent(Check(), Root());
            m->outputs[0] = res->outputs[0];
            XRRFreeScreenResources(res);
        }
        XRRSetMonitor(Check(), Root(), m);
        FMonitorsSet.push_back(m->name);
        XRRFreeMonitors(m);
        XFlush(Check());
    }
    void DeleteMonitors()
    {
        for (Atom name : FMonitorsSet) XRRDeleteMonitor(Check(), Root(), name);
        FMonitorsSet.clear();
        XSync(Check(), False);
    }

    // The server's one output shown in a smaller mode, the root shrunk to it (as a user
    // lowering the resolution does); RestoreMode puts back the mode and the size the
    // server started with.
    void SetSmallerMode(int width, int height)
    {
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(Check(), Root());
        FStartMode = CurrentMode(res);
        XRRModeInfo info{};
        char name[] = "kelskin-test";
        info.width = static_cast<unsigned>(width);
        info.height = static_cast<unsigned>(height);
        info.hTotal = info.width;
        info.vTotal = info.height;
        info.dotClock = 60ul * info.width * info.height;
        info.name = name;
        info.nameLength = static_cast<unsigned>(std::strlen(name));
        FMode = XRRCreateMode(Check(), Root(), &info);
        RROutput output = res->outputs[0];
        XRRAddOutputMode(Check(), output, FMode);
        XRRSetCrtcConfig(Check(), res, res->crtcs[0], CurrentTime, 0, 0, FMode, RR_Rotate_0, &output, 1);
        XRRSetScreenSize(Check(), Root(), width, height, width / 4, height / 4);
        XRRFreeScreenResources(res);
        XSync(Check(), False);
    }
    void RestoreMode()
    {
        if (!FMode) return;
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(Check(), Root());
        RROutput output = res->outputs[0];
        XRRSetScreenSize(Check(), Root(), 1280, 800, 320, 200);
        XRRSetCrtcConfig(Check(), res, res->crtcs[0], CurrentTime, 0, 0, FStartMode, RR_Rotate_0, &output, 1);
        XRRFreeScreenResources(res);
        XRRDeleteOutputMode(Check(), output, FMode);
        XRRDestroyMode(Check(), FMode);
        FMode = 0;
        XSync(Check(), False);
    }
    rtl::TRect RootRect() { return XGeometry(Root()); }
    RRMode CurrentMode(XRRScreenResources* res)
    {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(Check(), res, res->crtcs[0]);
        const RRMode mode = crtc ? crtc->mode : 0;
        if (crtc) XRRFreeCrtcInfo(crtc);
        return mode;
    }

    // A window maximised without a window manager (the window system sizes it).
    HWND MaximisedWindow()
    {
        HWND h = CreateTestWindow(TWindowSpec()
                                      .Style(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_VISIBLE)
                                      .Bounds(rtl::Rect(700, 100, 1000, 300)));
        ShowWindow(h, SW_MAXIMIZE);
        Settle();
        return h;
    }
    // The window comes to cover `want`, in the window system and on the server.
    ::testing::AssertionResult Covers(HWND h, const rtl::TRect& want)
    {
        RECT r{};
        if (PumpUntil([&] {
                GetWindowRect(h, &r);
                return rtl::TRect(r) == want && XGeometry(XWin(h)) == want;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the maximised window is at " << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom;
    }

    RRMode FMode = 0, FStartMode = 0;
    std::vector<Atom> FMonitorsSet;
};

const rtl::TRect Whole = rtl::Rect(0, 0, 1280, 800);

// Two monitors a user defines over the one output (the right one primary) come as two,
// primary first; a window maximised before covers its monitor's work area after. Both
// gone, the one monitor of the output is back.
TEST_F(X11MonitorChange, MonitorsAUserDefinesAreFollowed)
{
    HWND h = MaximisedWindow();
    ASSERT_EQ(X().Monitors(), (std::vector<TMonitor>{{Whole, Whole}}));
    const rtl::TRect left = rtl::Rect(0, 0, 640, 800), right = rtl::Rect(640, 0, 1280, 800);
    SetMonitor("KELSKIN_LEFT", left, false, true);
    SetMonitor("KELSKIN_RIGHT", right, true, false);
    const std::vector<TMonitor> two{{right, right}, {left, left}};
    EXPECT_TRUE(PumpUntil([&] { return X().Monitors() == two; })) << X().Monitors().size() << " monitors";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_TRUE(Covers(h, right));
    DeleteMonitors();
    EXPECT_TRUE(PumpUntil([&] { return X().Monitors() == std::vector<TMonitor>{{Whole, Whole}}; }));
    EXPECT_TRUE(Covers(h, Whole));
}

// The resolution changed (the root smaller, then larger again): the monitor follows
// the root, and a maximised window with it.
TEST_F(X11MonitorChange, ARootResizedIsFollowed)
{
    HWND h = MaximisedWindow();
    const rtl::TRect small = rtl::Rect(0, 0, 1024, 768);
    SetSmallerMode(1024, 768);
    ASSERT_EQ(RootRect(), small) << "the server did not take the new size";
    EXPECT_TRUE(PumpUntil([&] { return X().Monitors() == std::vector<TMonitor>{{small, small}}; }));
    EXPECT_TRUE(Covers(h, small));
    RestoreMode();
    EXPECT_TRUE(PumpUntil([&] { return X().Monitors() == std::vector<TMonitor>{{Whole, Whole}}; }));
    EXPECT_TRUE(Covers(h, Whole));
}

} // namespace
