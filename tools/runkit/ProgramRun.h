// What every program of the project does around its own start-up: the options
// --screenshot FILE, --quit-after MS and --help, the choice of display (with the
// headless desktop's defaults: a screenshot in the current folder and a quit once
// start-up has settled), and the timers that write the screenshot and end the run.
// Header only: each program includes it in its main file.
//
// --screenshot writes the screen once start-up has settled (SettleMs), or just before
// quitting when --quit-after ends the program sooner.
#pragma once

#include "platform/display/x11/SelectDisplay.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace runkit {

inline constexpr unsigned SettleMs = 300;

struct TOptions {
    std::string Screenshot;
    long QuitAfter = -1;
    bool Help = false;
};

// False for an unknown option or a bad value.
inline bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            options.Help = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.Screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.QuitAfter = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.QuitAfter < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Parses the options; prints Usage for --help (to stdout) or a bad option (to
// stderr). The exit code the program ends with then (0 or 2), else -1: run.
inline int ParseOrExit(int argc, char** argv, TOptions& options, const char* Usage)
{
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (options.Help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return -1;
}

// Chooses and installs the display and a fresh window system; on the headless desktop
// a run without options writes DefaultScreenshot and quits once settled.
inline void StartDisplay(TOptions& options, const char* DefaultScreenshot)
{
    const std::string displayName = display::SelectDisplay();
    win::ResetWindowSystem();
    if (displayName == "headless") {
        if (options.Screenshot.empty()) options.Screenshot = DefaultScreenshot;
        if (options.QuitAfter < 0) options.QuitAfter = SettleMs;
    }
}

// A one-shot timer owned by owner, so it dies with it.
inline void After(vcl::TComponent* owner, unsigned ms, std::function<void()> action)
{
    auto* timer = new vcl::TTimer(owner);
    timer->SetInterval(ms == 0 ? 1 : ms);
    timer->OnTimer = [timer, action](vcl::TObject*) {
        timer->SetEnabled(false);
        action();
    };
    timer->SetEnabled(true);
}

// The screenshot and quit timers of the options, owned by owner (the main form).
inline void ArmTimers(vcl::TComponent* owner, const TOptions& options)
{
    const std::string file = options.Screenshot;
    auto screenshot = [file] {
        display::SaveScreenshot(file);
        std::printf("screenshot: %s\n", rtl::StringToUtf8(vcl::ExpandFileName(rtl::Utf8ToString(file))).c_str());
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
}

} // namespace runkit
