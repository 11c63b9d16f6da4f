// The tests' real window manager: openbox takes the screen, manages a window the
// program shows, and leaves a bare server behind when stopped.
#include "platform/win/Windows.h"

#include "OpenboxServer.h"
#include "X11Fixture.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

using namespace win;
using namespace testkit;
using x11test::X11Test;

namespace {

// The WM_STATE a window manager puts on a window it manages (-1: none).
long WmState(Display* d, Window w)
{
    const Atom state = XInternAtom(d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d, w, state, 0, 2, False, state, &type, &format, &count, &after, &data) == Success &&
        data && count >= 1 && format == 32)
        value = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return value;
}

} // namespace

TEST_F(X11Test, OpenboxManagesAShownWindowAndLeavesABareServerWhenStopped)
{
    x11test::TOpenbox wm;
    std::string reason;
    if (x11test::FindOnPath("openbox").empty()) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(wm.Start(x11test::SharedXvfb().Name(), reason)) << reason;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    EXPECT_TRUE(PumpUntil([&] { return WmState(Check(), xw) == NormalState; })) << "openbox never framed the window";
    DestroyWindow(h);
    Settle();
    wm.Stop();
    EXPECT_FALSE(wm.Running());
}
