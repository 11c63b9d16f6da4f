// The frame of every program's main: options, display, run, shut-down.
//
//   NAME [--screenshot FILE] [--quit-after MS] [--help]
//
// --screenshot writes the screen once start-up has settled (300 ms), or just before
// quitting when --quit-after ends the program sooner; --quit-after ends the program
// after MS milliseconds. On the headless desktop nobody can look at a window, so
// without options the program writes NAME.png in the current folder, prints the path
// and quits after 300 ms.
//
// Decisions:
// - A relative FILE is taken from the folder the program was started in, even when
//   the program's start-up changes the current folder.
// - An unknown option, a missing value or a negative MS prints the usage to stderr
//   and ends with 2; --help prints it to stdout and ends with 0; an exception out of
//   start-up or the run is printed and ends with 1.
// - SIGTERM, SIGINT and SIGHUP close the program as its window manager's close would:
//   every shown form gets the close command, the main form last, so whatever a close
//   saves (the skin editor's settings file) is saved, and the program ends with 0. A
//   second signal takes the default action; one ignored at start (nohup) stays ignored.
#pragma once

#include "platform/vcl/Classes.h"

#include <functional>
#include <string>

namespace program {

struct TProgramOptions {
    std::string Screenshot; // absolute once RunProgram has read it
    long QuitAfter = -1;
    bool Help = false;
};

// False for an option it does not know, a missing value or a negative MS.
bool ParseProgramOptions(int argc, char** argv, TProgramOptions& Options);

// GDI+ is started before Start and shut down after the toolkit's ShutDown (also when
// an exception ends the program).
// Everything between the display's choice and the toolkit's ShutDown is Start's:
// select the edition, register the units, vcl::StartUp, create the forms; it returns
// the component the screenshot and quit timers belong to (the main form). The
// return value is main's.
int RunProgram(const char* Name, int argc, char** argv, const std::function<vcl::TComponent*()>& Start);

} // namespace program
