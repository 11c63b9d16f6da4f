// What every program does around its forms: the options --screenshot FILE,
// --quit-after MS and --help, and the timers that write the screenshot once start-up
// has settled and end the program.
//
// Decisions:
// - The screenshot is written SettleMs (300 ms) after the timers are set, or just
//   before quitting when --quit-after ends the program sooner.
// - On the headless desktop nobody can look at a window: without options a program
//   writes its screenshot to a file of its own name in the current folder, prints
//   the path and quits once settled.
// - The timers are owned by a component of the program (its main form), so they die
//   with it.
#pragma once

#include "platform/vcl/Classes.h"

#include <functional>
#include <string>

namespace programkit {

constexpr unsigned SettleMs = 300;

struct TOptions {
    std::string Screenshot;
    long QuitAfter = -1; // -1: run until the user ends it
    bool Help = false;
};

// False for anything but the three options (or a negative or malformed MS).
bool ParseOptions(int argc, char** argv, TOptions& options);
// ParseOptions for a program's main: false when the program ends here, with exitCode
// 2 after printing usage to stderr for bad options, 0 after printing it to stdout for
// --help.
bool ReadOptions(int argc, char** argv, const char* usage, TOptions& options, int& exitCode);
// The headless defaults above, for the display SelectDisplay chose.
void ApplyHeadlessDefaults(const std::string& displayName, const std::string& screenshotFile, TOptions& options);
// A one-shot timer owned by owner.
void After(vcl::TComponent* owner, unsigned ms, std::function<void()> action);
// The screenshot and quit timers the options ask for; the screenshot's full path is
// printed when it is written.
void ScheduleScreenshotAndQuit(vcl::TComponent* owner, const TOptions& options);

} // namespace programkit
