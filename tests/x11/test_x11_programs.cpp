// The three programs as a desktop runs them: their own executables as child processes
// on the tests' Xvfb (bare, and under openbox) and on the headless desktop.
//   - Asked to end by SIGTERM, SIGINT or SIGHUP, a program closes its forms and ends
//     with 0 within 200 ms, its settings file intact.
//   - ZumList docked to the top edge slides out to its 2-pixel strip, with and without
//     a window manager (driven by XTest, as a user's mouse drives it).
//   - KelSkinDemo's logo and status bar sit where they were after maximise and restore.
#include <gtest/gtest.h>

#include "apps/kelskindemo/KelSkinDemoStart.h"
#include "platform/display/x11/SelectDisplay.h"
#include "platform/display/x11/X11Display.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include "OpenboxServer.h"
#include "ProgramChild.h"
#include "WaitScale.h"
#include "XvfbServer.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <sys/wait.h>

using namespace x11test;

namespace {

struct TProgramCase {
    const char* Name;
    const char* Exe;
};

const TProgramCase kPrograms[] = {
    {"ZumList", ZUMLIST_EXE}, {"KelSkinDemo", KELSKINDEMO_EXE}, {"KelSearchDemo", KELSEARCHDEMO_EXE}};

struct TSignalCase {
    int Signal;
    const char* Name;
};

const TSignalCase kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// Waits (bounded) until the program shows a window, pumping nothing: it is another process.
bool WaitForWindow(Display* d, pid_t pid, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ShownWindowOf(d, pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Pumps nothing (the program is another process): polls until done() or ms pass.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms) * WaitScale;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void PointerTo(Display* d, int x, int y)
{
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}

void LeftButton(Display* d, bool down)
{
    XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
    XSync(d, False);
}

std::string Text(const rtl::TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}

std::string Ended(int status)
{
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

} // namespace

TEST(X11ProgramSignals, EachProgramOnXvfbClosesWithinTwoHundredMsAndExitsZero)
{
    std::string reason;
    if (!SharedXvfb().Ensure(reason)) GTEST_SKIP() << "no X server: " << reason;
    Display* d = XOpenDisplay(SharedXvfb().Name().c_str());
    ASSERT_NE(d, nullptr);
    for (const TProgramCase& p : kPrograms) {
        for (const TSignalCase& s : kSignals) {
            SCOPED_TRACE(std::string(p.Name) + " " + s.Name);
            TProgramChild child(p.Exe);
            ASSERT_TRUE(child.Start(SharedXvfb().Name()));
            ASSERT_TRUE(WaitForWindow(d, child.Pid(), 20000)) << "no window within 20 s:\n" << child.Output();
            const auto sent = std::chrono::steady_clock::now();
            kill(child.Pid(), s.Signal);
            const std::optional<int> status = child.WaitExit(5000);
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
            ASSERT_TRUE(status.has_value()) << "still running 5 s after the signal";
            EXPECT_EQ(Ended(*status), "exit 0") << child.Output();
            // 200 ms is the promise of the normal build; a sanitized program frees its
            // forms several times slower.
            EXPECT_LT(ms, 200 * WaitScale) << "ended " << ms << " ms after the signal";
            std::string why;
            EXPECT_TRUE(child.SettingsParse(why)) << why;
        }
    }
    XCloseDisplay(d);
}

// On the headless desktop a program runs on a virtual clock and is done in a moment,
// so the signal waits pending from the start: it arrives as the program unblocks it,
// and the program closes at its first idle wait, before its 300 ms screenshot.
TEST(X11ProgramSignals, EachProgramOnTheHeadlessDesktopClosesOnAPendingSignal)
{
    for (const TProgramCase& p : kPrograms) {
        for (const TSignalCase& s : kSignals) {
            SCOPED_TRACE(std::string(p.Name) + " " + s.Name);
            TProgramChild child(p.Exe);
            ASSERT_TRUE(child.Start({}, "--quit-after 600000", s.Signal));
            const std::optional<int> status = child.WaitExit(30000);
            ASSERT_TRUE(status.has_value()) << "still running after 30 s";
            EXPECT_EQ(Ended(*status), "exit 0") << child.Output();
            EXPECT_EQ(child.Output().find("screenshot:"), std::string::npos)
                << "the program ran to its screenshot instead of closing:\n" << child.Output();
            std::string why;
            EXPECT_TRUE(child.SettingsParse(why)) << why;
        }
    }
}

// "The normal way": every shown form is closed (its OnClose runs, where programs save
// their settings), the other forms before the main form, and the program's frame
// returns 0.
TEST(X11ProgramSignals, ASignalClosesEveryShownFormThenTheMainForm)
{
    const std::filesystem::path here = std::filesystem::current_path();
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::filesystem::current_path(tmp && *tmp ? tmp : "/tmp");
    setenv("KELSKIN_DISPLAY", "headless", 1);
    std::vector<std::string> closed;
    char name[] = "signal-test";
    char quit[] = "--quit-after";
    char ms[] = "600000";
    char* argv[] = {name, quit, ms, nullptr};
    const int code = program::RunProgram("signal-test", 3, argv, [&closed]() -> vcl::TComponent* {
        vcl::StartUp();
        vcl::Application->Initialize();
        vcl::TForm* main = nullptr;
        vcl::Application->CreateForm(main);
        main->SetBounds(10, 10, 300, 200);
        main->OnClose = [&closed](vcl::TObject*, vcl::TCloseAction&) { closed.push_back("main"); };
        auto* other = new vcl::TForm(main);
        other->SetBounds(50, 50, 200, 100);
        other->OnClose = [&closed](vcl::TObject*, vcl::TCloseAction&) { closed.push_back("other"); };
        other->Show();
        auto* timer = new vcl::TTimer(main);
        timer->SetInterval(50);
        timer->OnTimer = [timer](vcl::TObject*) {
            timer->SetEnabled(false);
            raise(SIGTERM);
        };
        return main;
    });
    unsetenv("KELSKIN_DISPLAY");
    std::filesystem::current_path(here);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(closed, (std::vector<std::string>{"other", "main"}));
}

// Docked at the top edge away from the side edges, the friend list slides out to a
// 2-pixel strip while the pointer is elsewhere, and back when the pointer touches the
// strip. Under openbox too, which keeps ordinary windows partly on the screen (it left
// a 65-pixel block): nothing of the list shows below the strip.
TEST(X11ProgramDocking, ZumListSlidesOutToItsTwoPixelStripWithAndWithoutAWindowManager)
{
    std::string reason;
    if (!SharedXvfb().Ensure(reason)) GTEST_SKIP() << "no X server: " << reason;
    Display* d = XOpenDisplay(SharedXvfb().Name().c_str());
    ASSERT_NE(d, nullptr);
    for (const bool underOpenbox : {false, true}) {
        SCOPED_TRACE(underOpenbox ? "under openbox" : "without a window manager");
        TOpenbox wm;
        if (underOpenbox && !wm.Start(SharedXvfb().Name(), reason)) {
            if (FindOnPath("openbox").empty()) continue;
            FAIL() << reason;
        }
        TProgramChild child(ZUMLIST_EXE);
        ASSERT_TRUE(child.Start(SharedXvfb().Name()));
        ASSERT_TRUE(WaitForWindow(d, child.Pid(), 20000)) << child.Output();
        auto rect = [&] { return RootRect(d, ShownWindowOf(d, child.Pid())); };
        ASSERT_TRUE(WaitUntil([&] { return rect().Top == 0 && rect().Left == 0; }, 5000))
            << "starts at " << Text(rect());
        const rtl::TRect start = rect();

        // The caption dragged 300 pixels to the right along the top edge, pressed on its
        // bare part left of its buttons: each step waits until the list has followed.
        // The first move comes right after the press, as a quick hand's does; under
        // openbox the press reaches the program only after openbox has seen it.
        const int base = start.Left;
        PointerTo(d, base + 100, 10);
        LeftButton(d, true);
        PointerTo(d, base + 125, 10);
        ASSERT_TRUE(WaitUntil([&] { return rect().Left == base + 25; }, 5000))
            << "the caption drag never took: " << Text(rect());
        for (int dx = 75; dx <= 300; dx += 75) {
            PointerTo(d, base + 100 + dx, 10);
            EXPECT_TRUE(WaitUntil([&] { return rect().Left == base + dx; }, 3000)) << "at " << Text(rect());
        }
        LeftButton(d, false);
        PointerTo(d, 900, 600);
        EXPECT_TRUE(WaitUntil([&] { return rect().Bottom == 2; }, 5000))
            << "slid to " << Text(rect()) << " instead of a 2-pixel strip";
        const rtl::TRect strip = rect();
        EXPECT_EQ(strip.Top, 2 - start.Height());
        EXPECT_EQ(strip.Left, base + 300);
        // Below the strip the screen shows the black root, not the list.
        XImage* below = XGetImage(d, DefaultRootWindow(d), strip.Left, 2, unsigned(strip.Width()), 80, AllPlanes,
                                  ZPixmap);
        ASSERT_NE(below, nullptr);
        int shown = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < strip.Width(); ++x) shown += (XGetPixel(below, x, y) & 0xFFFFFF) != 0;
        XDestroyImage(below);
        EXPECT_EQ(shown, 0) << "pixels of the list below its strip";

        PointerTo(d, strip.Left + 100, 0);
        EXPECT_TRUE(WaitUntil([&] { return rect().Top == 0; }, 5000)) << "came back to " << Text(rect());
    }
    XCloseDisplay(d);
}

// After maximise then restore, KelSkinDemo's logo panel and status bar sit where they
// sat at the start, with and without a window manager.
TEST(X11ProgramLayout, KelSkinDemoControlsReturnToTheirPlacesAfterMaximiseAndRestore)
{
    std::string reason;
    if (!SharedXvfb().Ensure(reason)) GTEST_SKIP() << "no X server: " << reason;
    for (const bool underOpenbox : {false, true}) {
        SCOPED_TRACE(underOpenbox ? "under openbox" : "without a window manager");
        TOpenbox wm;
        if (underOpenbox && !wm.Start(SharedXvfb().Name(), reason)) {
            if (FindOnPath("openbox").empty()) continue;
            FAIL() << reason;
        }
        TProgramChild folder(KELSKINDEMO_EXE); // a copy of the program's folder only
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(folder.Folder());
        win::ResetWindowSystem();
        auto x = std::make_unique<display::x11::TX11Display>(SharedXvfb().Name());
        display::x11::TX11Display* disp = x.get();
        display::SetCurrent(std::move(x));
        win::ResetWindowSystem();
        vcl::TForm* main = StartKelSkinDemo();
        main->Show();
        auto pump = [&](const std::function<bool()>& done) {
            const uint64_t deadline = display::MonotonicMilliseconds() + 5000;
            for (;;) {
                win::ProcessPendingMessages();
                disp->Sync();
                if (done()) return true;
                const uint64_t now = display::MonotonicMilliseconds();
                if (now >= deadline) return false;
                disp->WaitForInput(std::min(deadline, now + 10));
            }
        };
        auto* logo = dynamic_cast<vcl::TControl*>(main->FindComponent(u"pnl2"));
        auto* status = dynamic_cast<vcl::TControl*>(main->FindComponent(u"pnl1"));
        ASSERT_TRUE(logo && status);
        auto places = [&] {
            return std::to_string(main->ClientWidth()) + "x" + std::to_string(main->ClientHeight()) + " logo " +
                   std::to_string(logo->Left()) + "," + std::to_string(logo->Top()) + " status " +
                   std::to_string(status->Left()) + "," + std::to_string(status->Top()) + " " +
                   std::to_string(status->Width());
        };
        ASSERT_TRUE(pump([&] { return disp->XWindowOf(reinterpret_cast<uintptr_t>(main->Handle())) != 0; }));
        const std::string start = places();
        win::PostMessage(main->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
        EXPECT_TRUE(pump([&] { return win::IsZoomed(main->Handle()) && main->Width() >= 1280; }));
        const std::string maximised = places();
        win::PostMessage(main->Handle(), win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
        EXPECT_TRUE(pump([&] { return !win::IsZoomed(main->Handle()) && main->Width() < 1280; }));
        pump([&] { return places() == start; });
        EXPECT_EQ(places(), start) << "maximised: " << maximised;
        vcl::ShutDown();
        display::SetCurrent(nullptr);
        std::filesystem::current_path(here);
    }
}
