// Desktops of several monitors for the tests: Xephyr (a nested X server) with screens
// joined by Xinerama into one root. The shared one has two 1280 x 800 monitors side by
// side in a 2560 x 800 root, the left one at (0, 0), the right one at (1280, 0); a test
// may start another with a layout of its own. Each runs inside the tests' Xvfb, which
// shows its windows and nothing else of it: the tests talk to the Xephyr display
// alone, XTest input included. Started like the Xvfb (a free display number from :90
// on, its lock file ours, no TCP, a black root, no reset when the last client leaves);
// stopped when the process ends, and it dies with the test process even when that
// crashes.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace x11test {

class TXephyr {
public:
    // The screens' options: "-screen", "1280x800", and "-origin", "X,Y" before a screen
    // placed elsewhere than to the right of the one before.
    explicit TXephyr(std::vector<std::string> screens) : FScreens(std::move(screens)) {}
    ~TXephyr() { Stop(); }
    TXephyr(const TXephyr&) = delete;
    TXephyr& operator=(const TXephyr&) = delete;

    // Starts the server (and the Xvfb it runs in) unless it runs; false with the reason
    // when it cannot.
    bool Ensure(std::string& reason);
    void Stop();
    const std::string& Name() const { return FName; }

private:
    std::vector<std::string> FScreens;
    pid_t FPid = -1;
    std::string FName;
    std::string FFailure;
};

// The shared server of this test process: two monitors side by side.
TXephyr& SharedXephyr();

} // namespace x11test
