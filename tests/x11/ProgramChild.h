// One of the project's programs run as a child process the way a desktop runs it: its
// executable from the build tree, started in a copy of its folder (pictures, Skin/) so
// nothing it saves touches the build tree, on a named X display or on the headless
// desktop, its output kept in a file. The child dies with the test process.
#pragma once

#include "platform/base/Types.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <sys/types.h>

namespace x11test {

class TProgramChild {
public:
    // Copies the folder of `exe` into a fresh temporary folder.
    explicit TProgramChild(const std::string& exe);
    ~TProgramChild();
    TProgramChild(const TProgramChild&) = delete;
    TProgramChild& operator=(const TProgramChild&) = delete;

    // display empty: the headless desktop. pendingSignal: the child starts with that
    // signal blocked and pending, so it arrives the moment the program unblocks it.
    bool Start(const std::string& display, const std::string& arguments = {}, int pendingSignal = 0);
    pid_t Pid() const { return FPid; }
    // Waits at most ms for the end; the wait status, or nullopt while it still runs.
    std::optional<int> WaitExit(int ms);
    const std::string& Folder() const { return FFolder; }
    std::string Output() const;
    // Whether Skin/Config.xml, when the folder has one, parses with its KelSkinRes root.
    bool SettingsParse(std::string& why) const;

private:
    std::string FExe;
    std::string FFolder;
    pid_t FPid = -1;
};

// The largest viewable top-level window (also inside a window manager's frame) whose
// _NET_WM_PID is pid; 0 when none shows.
Window ShownWindowOf(Display* d, pid_t pid);
// The window's rectangle on the root (empty when it is gone).
rtl::TRect RootRect(Display* d, Window w);

} // namespace x11test
