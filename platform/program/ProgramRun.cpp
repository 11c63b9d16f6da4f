#include "platform/program/ProgramRun.h"

#include "platform/display/Display.h"
#include "platform/display/x11/SelectDisplay.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

namespace program {

namespace {

constexpr unsigned SettleMs = 300;

std::string Usage(const char* name)
{
    const std::string n = name;
    return "usage: " + n +
           " [--screenshot FILE] [--quit-after MS] [--help]\n"
           "  --screenshot FILE  write the screen as a PNG once start-up has settled (300 ms),\n"
           "                     or just before quitting when --quit-after is shorter\n"
           "  --quit-after MS    end the program after MS milliseconds\n"
           "On the headless desktop (no X display, or KELSKIN_DISPLAY=headless) the program\n"
           "writes " + n + ".png in the current folder and quits after 300 ms.\n";
}

// A one-shot timer owned by `owner`, so it dies with it.
void After(vcl::TComponent* owner, unsigned ms, std::function<void()> action)
{
    auto* timer = new vcl::TTimer(owner);
    timer->SetInterval(ms == 0 ? 1 : ms);
    timer->OnTimer = [timer, action](vcl::TObject*) {
        timer->SetEnabled(false);
        action();
    };
    timer->SetEnabled(true);
}

// SIGTERM, SIGINT and SIGHUP end the program the way its window manager's close does:
// the handler only wakes the loop, which closes every shown form, the main form last,
// so what a close saves is saved. A signal ignored when the program started (nohup)
// stays ignored; the handler is reset once it ran, so a second signal ends a program
// that does not close by the default action.
void OnEndSignal(int) { display::RequestWake(); }

void CloseFormsOnSignal()
{
    display::SetWakeHandler([] {
        if (!vcl::Screen || !vcl::Application) return;
        vcl::TCustomForm* main = vcl::Application->MainForm();
        std::vector<win::HWND> order;
        for (int i = 0; i < vcl::Screen->FormCount(); ++i) {
            vcl::TCustomForm* f = vcl::Screen->Forms(i);
            if (f != main && f->HandleAllocated() && f->Visible()) order.push_back(f->Handle());
        }
        if (main && main->HandleAllocated()) order.push_back(main->Handle());
        else vcl::Application->Terminate();
        for (win::HWND h : order) win::PostMessage(h, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    });
    sigset_t ends;
    sigemptyset(&ends);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = &OnEndSignal;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(sig, &act, nullptr);
        sigaddset(&ends, sig);
    }
    sigprocmask(SIG_UNBLOCK, &ends, nullptr);
}

} // namespace

bool ParseProgramOptions(int argc, char** argv, TProgramOptions& Options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Options.Help = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            Options.Screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            Options.QuitAfter = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || Options.QuitAfter < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

int RunProgram(const char* Name, int argc, char** argv, const std::function<vcl::TComponent*()>& Start)
{
    TProgramOptions options;
    if (!ParseProgramOptions(argc, argv, options)) {
        std::fputs(Usage(Name).c_str(), stderr);
        return 2;
    }
    if (options.Help) {
        std::fputs(Usage(Name).c_str(), stdout);
        return 0;
    }
    try {
        const std::string displayName = display::SelectDisplay();
        win::ResetWindowSystem();
        if (displayName == "headless") {
            if (options.Screenshot.empty()) options.Screenshot = std::string(Name) + ".png";
            if (options.QuitAfter < 0) options.QuitAfter = SettleMs;
        }
        const std::string file =
            options.Screenshot.empty() ? std::string() : std::filesystem::absolute(options.Screenshot).string();

        // GDI+ runs for the whole program, around everything Start and the run do.
        uintptr_t gdiplusToken = 0;
        const gdiplus::TGdiplusStartupInput gdiplusInput;
        gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
        struct TGdiplusStop {
            uintptr_t Token;
            ~TGdiplusStop() { gdiplus::GdiplusShutdown(Token); }
        } gdiplusStop{gdiplusToken};

        vcl::TComponent* owner = Start();
        CloseFormsOnSignal();

        auto screenshot = [file] {
            display::SaveScreenshot(file);
            std::printf("screenshot: %s\n", file.c_str());
            std::fflush(stdout);
        };
        // A quit before the screen has settled still writes the screenshot, just before.
        const bool quitFirst = options.QuitAfter >= 0 && options.QuitAfter <= long(SettleMs);
        if (!file.empty() && !quitFirst) After(owner, SettleMs, screenshot);
        if (options.QuitAfter >= 0)
            After(owner, unsigned(options.QuitAfter), [screenshot, shoot = quitFirst && !file.empty()] {
                if (shoot) screenshot();
                vcl::Application->Terminate();
            });

        vcl::Application->Run();
        display::SetWakeHandler(nullptr);
        vcl::ShutDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", Name, e.what());
        return 1;
    }
    return 0;
}

} // namespace program
