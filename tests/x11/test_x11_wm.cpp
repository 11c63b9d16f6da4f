// The program's windows among other clients of the desktop: what another client or a
// window manager does to a window reaches the window system however it interleaves
// with the program's own requests, and the windows tell the window manager what it
// needs to manage them (size limits, names, class, kind).
#include "X11Fixture.h"
#include "platform/win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>

using namespace win;
using namespace testkit;
using x11test::X11Test;

TEST_F(X11Test, MovesByAnotherClientAreNeverLostAmongTheProgramsOwn)
{
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    // The program's move is sent to the server (Sync) but its answer is not read yet.
    auto program = [&](int x, int y) {
        SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        X().Sync();
    };
    auto other = [&](int x, int y) {
        XMoveWindow(Check(), xw, x, y);
        XSync(Check(), False);
    };
    auto same = [&] {
        RECT r{};
        return GetWindowRect(h, &r) && r == XGeometry(xw);
    };
    struct TCase {
        const char* What;
        std::function<void()> Run;
    };
    const TCase cases[] = {
        {"back to a place the program asked for before",
         [&] {
             program(10, 10);
             PumpFor(20);
             program(20, 20);
             PumpFor(20);
             other(10, 10);
         }},
        {"while the program's moves are unanswered, to the first of them",
         [&] {
             program(30, 30);
             program(40, 40);
             other(30, 30);
         }},
        {"while the program's move is unanswered, elsewhere",
         [&] {
             program(50, 50);
             other(60, 60);
         }},
        {"away and back to where the window system has it",
         [&] {
             program(70, 70);
             other(80, 80);
             other(70, 70);
         }},
        {"before the program's next move", [&] {
             other(90, 90);
             program(95, 95);
         }},
        {"twice in a row, the second time to the program's earlier place", [&] {
             program(110, 110);
             PumpFor(20);
             other(120, 120);
             other(110, 110);
         }},
    };
    for (const TCase& c : cases) {
        c.Run();
        EXPECT_TRUE(PumpUntil(same)) << c.What;
        PumpFor(30);
        RECT r{};
        GetWindowRect(h, &r);
        EXPECT_EQ(r, XGeometry(xw)) << c.What;
    }
}
