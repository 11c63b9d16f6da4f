#include "X11Fixture.h"

#include "XvfbServer.h"

#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace x11test {

namespace {

constexpr unsigned WatchdogSeconds = 20;

void Watchdog(int)
{
    static const char msg[] = "x11 test: no progress within the watchdog's time; stopping\n";
    (void)!write(2, msg, sizeof msg - 1);
    _exit(3);
}

} // namespace

bool X11Test::EnsureServer(std::string& name, std::string& reason)
{
    return Use(SharedXvfb(), name, reason);
}

void X11Test::SetUp()
{
    std::string reason;
    if (!EnsureServer(FServerName, reason)) GTEST_SKIP() << "no X server to test against: " << reason;
    std::signal(SIGALRM, Watchdog);
    alarm(WatchdogSeconds * WaitScale);
    testkit::ResetDesktop();
    auto d = std::make_unique<display::x11::TX11Display>(FServerName);
    FDisplay = d.get();
    display::SetCurrent(std::move(d));
    FCheck = XOpenDisplay(FServerName.c_str());
    ASSERT_NE(FCheck, nullptr);
}

void X11Test::TearDown()
{
    FOtherClients = nullptr;
    display::SetWindowEventHandler(nullptr);
    if (FDisplay) testkit::ResetDesktop(); // drops the windows, then the X display
    FDisplay = nullptr;
    if (FCheck) XCloseDisplay(FCheck);
    FCheck = nullptr;
    alarm(0);
}

void X11Test::Reconnect(bool allowSharedMemory)
{
    auto d = std::make_unique<display::x11::TX11Display>(FServerName, allowSharedMemory);
    FDisplay = d.get();
    display::SetCurrent(std::move(d));
}

void X11Test::Settle()
{
    win::ProcessPendingMessages();
    FDisplay->Sync();
}

bool X11Test::PumpUntil(const std::function<bool()>& done, int ms)
{
    const uint64_t deadline = display::MonotonicMilliseconds() + static_cast<uint64_t>(ms) * WaitScale;
    for (;;) {
        if (FOtherClients) FOtherClients();
        Settle();
        if (done()) return true;
        const uint64_t now = display::MonotonicMilliseconds();
        if (now >= deadline) return false;
        FDisplay->WaitForInput(std::min(deadline, now + 10));
    }
}

void X11Test::PumpFor(int ms)
{
    const uint64_t until = display::MonotonicMilliseconds() + static_cast<uint64_t>(ms);
    PumpUntil([&] { return display::MonotonicMilliseconds() >= until; }, ms + 100);
}

rtl::TRect X11Test::XGeometry(Window w)
{
    XSync(FCheck, False);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(FCheck, w, &a)) return {};
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(FCheck, w, Root(), 0, 0, &x, &y, &child);
    return rtl::Bounds(x, y, a.width, a.height);
}

gr32::TBitmap32 X11Test::ReadScreen(const rtl::TRect& area)
{
    XSync(FCheck, False);
    gr32::TBitmap32 out(area.Width(), area.Height());
    XImage* img = XGetImage(FCheck, Root(), area.Left, area.Top, static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            out.SetPixel(x, y, 0xFF000000 | static_cast<gr32::TColor32>(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    return out;
}

::testing::AssertionResult SameRgb(const gr32::TBitmap32& expected, const gr32::TBitmap32& actual)
{
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    int count = 0, fx = -1, fy = -1;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (((expected.Pixel(x, y) ^ actual.Pixel(x, y)) & 0xFFFFFF) != 0 && count++ == 0) {
                fx = x;
                fy = y;
            }
    if (count == 0) return ::testing::AssertionSuccess();
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d pixels differ; the first at (%d, %d): expected %06X, read %06X", count, fx,
                  fy, expected.Pixel(fx, fy) & 0xFFFFFF, actual.Pixel(fx, fy) & 0xFFFFFF);
    return ::testing::AssertionFailure() << buf;
}

} // namespace x11test
