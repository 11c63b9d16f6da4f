// The three programs as a desktop runs them: their own executables as child processes
// on the tests' Xvfb (bare, and under openbox) and on the headless desktop.
//   - Asked to end by SIGTERM, SIGINT or SIGHUP, a program closes its forms and ends
//     with 0 within 200 ms, its settings file intact.
#include <gtest/gtest.h>

#include "platform/display/x11/SelectDisplay.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include "ProgramChild.h"
#include "XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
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
            EXPECT_LT(ms, 200) << "ended " << ms << " ms after the signal";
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
