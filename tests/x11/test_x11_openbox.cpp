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
using x11test::WmState;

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
