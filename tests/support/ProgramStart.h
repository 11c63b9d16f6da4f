// Starting a program of the project as a child process on the headless desktop, in its
// own folder, and looking at what it drew. Header only.
#pragma once

#include "tests/support/TestKit.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testkit {

// What one run printed (stdout and stderr) and how it ended.
struct TProgramRun {
    std::string Output;
    int ExitCode = -1;
};

inline TProgramRun RunProgramIn(const std::string& folder, const std::string& exe, const std::string& arguments)
{
    const std::string command =
        "cd '" + folder + "' && KELSKIN_DISPLAY=headless '" + exe + "' " + arguments + " 2>&1";
    TProgramRun run;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) run.Output += buf;
    const int status = pclose(p);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// How many pixels of a rectangle are within tolerance of a colour ($RRGGBB).
inline int CountNear(const gr32::TBitmap32& b, const rtl::TRect& r, uint32_t rgb, int tolerance)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelIs(b, x, y, rgb, tolerance)) ++n;
    return n;
}

} // namespace testkit
