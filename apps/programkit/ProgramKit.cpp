/*
 * Parses the options every program shares and turns them into one-shot timers owned by a
 * component. ReadOptions wraps ParseOptions with usage output and an exit code.
 * ApplyHeadlessDefaults fills in a screenshot file and quit time on the headless display.
 * ScheduleScreenshotAndQuit then arms the timers through After.
 */
#include "apps/programkit/ProgramKit.h"

#include "platform/display/x11/SelectDisplay.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace programkit {

bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            options.Help = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.Screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.QuitAfter = std::strtol(argv[++i], &end, 10);
            // end must reach the string's end and the value must be non-negative, so arguments
            // like "50ms" or "-5" are rejected.
            if (*end != '\0' || options.QuitAfter < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReadOptions(int argc, char** argv, const char* usage, TOptions& options, int& exitCode)
{
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        exitCode = 2;
        return false;
    }
    if (options.Help) {
        std::fputs(usage, stdout);
        exitCode = 0;
        return false;
    }
    return true;
}

void ApplyHeadlessDefaults(const std::string& displayName, const std::string& screenshotFile, TOptions& options)
{
    if (displayName != "headless") return;
    if (options.Screenshot.empty()) options.Screenshot = screenshotFile;
    if (options.QuitAfter < 0) options.QuitAfter = SettleMs;
}

void After(vcl::TComponent* owner, unsigned ms, std::function<void()> action)
{
    auto* timer = new vcl::TTimer(owner);
    timer->SetInterval(ms == 0 ? 1 : ms);
    timer->OnTimer = [timer, action](vcl::TObject*) {
        // Disabling the timer before running the action makes it fire once; the timer object
        // itself stays with owner until owner is destroyed.
        timer->SetEnabled(false);
        action();
    };
    timer->SetEnabled(true);
}

void ScheduleScreenshotAndQuit(vcl::TComponent* owner, const TOptions& options)
{
    const std::string file = options.Screenshot;
    auto screenshot = [file] {
        display::SaveScreenshot(file);
        std::printf("screenshot: %s\n", rtl::StringToUtf8(vcl::ExpandFileName(rtl::Utf8ToString(file))).c_str());
        std::fflush(stdout);
    };
    // Example: --quit-after 200 gives quitFirst, so the screenshot is taken inside the quit timer
    // just before Terminate. --quit-after 1000 takes it at 300 ms and quits at 1000 ms.
    const bool quitFirst = options.QuitAfter >= 0 && options.QuitAfter <= long(SettleMs);
    if (!file.empty() && !quitFirst) After(owner, SettleMs, screenshot);
    if (options.QuitAfter >= 0)
        After(owner, unsigned(options.QuitAfter), [screenshot, shoot = quitFirst && !file.empty()] {
            if (shoot) screenshot();
            vcl::Application->Terminate();
        });
}

} // namespace programkit
