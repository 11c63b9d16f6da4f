// Maximised windows among other clients: under a window manager a maximise or restore
// started by either side ends with the window system, the X window and _NET_WM_STATE
// agreeing, the normal size kept; without one the window system sizes the window
// itself. A new work area (a panel appearing or going) moves maximised windows.
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "X11Fixture.h"
// After the test framework: Xlib's macros (None) would spoil its names.
#include "WmStandIn.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>

#include <functional>
#include <memory>
#include <vector>

using namespace win;
using namespace testkit;
using x11test::X11Test;

namespace {

const rtl::TRect Normal = rtl::Rect(100, 100, 400, 300);
const rtl::TRect Work = rtl::Rect(0, 30, 1280, 760);

class X11MaximizeTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FWm = std::make_unique<x11test::TWmStandIn>(x11test::SharedXvfb().Name());
        FWm->SetWorkArea(Work);
        FOtherClients = [this] { FWm->Pump(); };
        FWindow = CreateTestWindow(TWindowSpec()
                                       .Style(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_VISIBLE)
                                       .Bounds(Normal)
                                       .Fill(Rgb(0x808080))
                                       .Log(&FLog));
        Settle();
        FX = XWin(FWindow);
        ASSERT_NE(FX, 0u);
    }
    void TearDown() override
    {
        FOtherClients = nullptr;
        FWm.reset();
        X11Test::TearDown();
    }

    // Whether _NET_WM_STATE holds both maximised states.
    bool StateSaysMaximized()
    {
        XSync(Check(), False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool vert = false, horz = false;
        if (XGetWindowProperty(Check(), FX, XInternAtom(Check(), "_NET_WM_STATE", False), 0, 16, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            const long* atoms = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                vert |= static_cast<Atom>(atoms[i]) == XInternAtom(Check(), "_NET_WM_STATE_MAXIMIZED_VERT", False);
                horz |= static_cast<Atom>(atoms[i]) == XInternAtom(Check(), "_NET_WM_STATE_MAXIMIZED_HORZ", False);
            }
        }
        if (data) XFree(data);
        return vert && horz;
    }
    rtl::TRect WindowRect()
    {
        RECT r{};
        GetWindowRect(FWindow, &r);
        return r;
    }
    rtl::TRect NormalPlacement()
    {
        WINDOWPLACEMENT wp{};
        GetWindowPlacement(FWindow, &wp);
        return wp.rcNormalPosition;
    }
    // Waits until the window system, the X window and (with a window manager) the
    // window manager's state agree on `maximized`, then checks each.
    void ExpectState(bool maximized, bool windowManager)
    {
        const rtl::TRect want = maximized ? Work : Normal;
        auto agree = [&] {
            return (IsZoomed(FWindow) != FALSE) == maximized && WindowRect() == want && XGeometry(FX) == want &&
                   (!windowManager || (StateSaysMaximized() == maximized && FWm->Maximized(FX) == maximized));
        };
        PumpUntil(agree, 2000);
        PumpFor(30); // nothing more moves it
        EXPECT_EQ(IsZoomed(FWindow) != FALSE, maximized);
        EXPECT_EQ(WindowRect(), want);
        EXPECT_EQ(XGeometry(FX), want) << "the X window where the window system has it";
        if (windowManager) {
            EXPECT_EQ(StateSaysMaximized(), maximized);
            EXPECT_EQ(FWm->Maximized(FX), maximized) << "the window manager's own idea";
        }
        EXPECT_EQ(NormalPlacement(), Normal) << "the normal size is kept";
    }

    std::unique_ptr<x11test::TWmStandIn> FWm;
    TMessageLog FLog;
    HWND FWindow = nullptr;
    Window FX = 0;
};

} // namespace

// Every way a maximise and a restore can be started: by the program (its maximise
// command), by the window manager (its key binding, a task bar), or one by each. The
// window manager's own reaches the window system as the window's own command.
TEST_F(X11MaximizeTest, MaximiseAndRestoreFromEitherSideUnderAWindowManager)
{
    FWm->Start();
    PumpFor(20);
    struct TStep {
        bool ByProgram;
        bool Maximise;
    };
    struct TCase {
        const char* What;
        TStep Steps[2];
    };
    const TCase cases[] = {
        {"program, program", {{true, true}, {true, false}}},
        {"window manager, window manager", {{false, true}, {false, false}}},
        {"window manager, then program", {{false, true}, {true, false}}},
        {"program, then window manager", {{true, true}, {false, false}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const TStep& s : c.Steps) {
            FLog.Clear();
            if (s.ByProgram) SendMessage(FWindow, WM_SYSCOMMAND, s.Maximise ? SC_MAXIMIZE : SC_RESTORE, 0);
            else if (s.Maximise) FWm->Maximize(FX);
            else FWm->Restore(FX);
            ExpectState(s.Maximise, true);
            const TLoggedMessage* command = FLog.Last(WM_SYSCOMMAND, FWindow);
            ASSERT_NE(command, nullptr) << "the window's own command, whoever started it";
            EXPECT_EQ(command->WParam, static_cast<WPARAM>(s.Maximise ? SC_MAXIMIZE : SC_RESTORE));
        }
    }
}

// The window manager's toggle (what its maximise key sends) on a window the program
// maximised restores it, and on a restored one maximises it.
TEST_F(X11MaximizeTest, TheWindowManagersToggleWorksOnAProgramMaximisedWindow)
{
    FWm->Start();
    PumpFor(20);
    SendMessage(FWindow, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ExpectState(true, true);
    auto toggle = [&] {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = FX;
        e.xclient.message_type = XInternAtom(Check(), "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(Check(), "_NET_WM_STATE_MAXIMIZED_VERT", False));
        e.xclient.data.l[2] = static_cast<long>(XInternAtom(Check(), "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        e.xclient.data.l[3] = 2;
        XSendEvent(Check(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(Check(), False);
    };
    toggle();
    ExpectState(false, true);
    toggle();
    ExpectState(true, true);
}

// Without a window manager nobody else sizes the window: the window system does, as
// before, and _NET_WM_STATE still tells the truth for a window manager that starts
// later.
TEST_F(X11MaximizeTest, WithoutAWindowManagerTheWindowSystemSizesTheWindow)
{
    for (bool maximise : {true, false, true, false}) {
        SendMessage(FWindow, WM_SYSCOMMAND, maximise ? SC_MAXIMIZE : SC_RESTORE, 0);
        ExpectState(maximise, false);
        EXPECT_EQ(StateSaysMaximized(), maximise);
    }
}

// A panel appears or goes: maximised windows cover the new work area and every window
// hears of it as a change of the work-area setting; a restored window stays where it
// is. With a window manager it refits the window too; both agree.
TEST_F(X11MaximizeTest, AWorkAreaChangeMovesAMaximisedWindow)
{
    for (bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "window manager" : "none");
        if (windowManager) FWm->Start();
        PumpFor(20);
        SendMessage(FWindow, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        ExpectState(true, windowManager);
        FLog.Clear();
        const rtl::TRect panelGone = rtl::Rect(0, 0, 1280, 800);
        FWm->SetWorkArea(panelGone);
        EXPECT_TRUE(PumpUntil([&] { return WindowRect() == panelGone && XGeometry(FX) == panelGone; }));
        EXPECT_EQ(NormalPlacement(), Normal);
        const TLoggedMessage* setting = FLog.Last(WM_SETTINGCHANGE, FWindow);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->WParam, static_cast<WPARAM>(SPI_SETWORKAREA));
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_EQ(rtl::TRect(work), panelGone);

        FWm->SetWorkArea(Work);
        SendMessage(FWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
        ExpectState(false, windowManager);
        FLog.Clear();
        FWm->SetWorkArea(rtl::Rect(0, 0, 1280, 700));
        EXPECT_TRUE(PumpUntil([&] { return FLog.Last(WM_SETTINGCHANGE, FWindow) != nullptr; }));
        EXPECT_EQ(WindowRect(), Normal) << "a restored window stays";
        FWm->SetWorkArea(Work);
        PumpFor(20);
    }
}

// Whether the windows are composed follows the compositing manager's selection, and a
// test can still set the answer.
TEST_F(X11Test, CompositionFollowsTheCompositingManagersSelection)
{
    auto enabled = [] {
        BOOL on = TRUE;
        EXPECT_EQ(DwmIsCompositionEnabled(&on), S_OK);
        return on != FALSE;
    };
    EXPECT_FALSE(enabled()) << "nobody composes on a bare server";
    const Atom selection = XInternAtom(Check(), "_NET_WM_CM_S0", False);
    const Window manager = XCreateSimpleWindow(Check(), Root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(Check(), selection, manager, CurrentTime);
    XSync(Check(), False);
    EXPECT_TRUE(enabled()) << "a compositing manager took the selection";
    SetCompositionEnabled(false);
    EXPECT_FALSE(enabled()) << "a test's setting holds";
    ResetWindowSystem();
    EXPECT_TRUE(enabled());
    XDestroyWindow(Check(), manager); // the owner gone, the selection has none
    XSync(Check(), False);
    EXPECT_FALSE(enabled());
}
