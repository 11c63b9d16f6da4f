// An Xvfb of the tests' own: started on the first free display number from :90 on (a
// number is free when neither its lock file nor its socket exists and Xvfb accepts it;
// the lock file must name our server, since test processes run side by side), 1280 x
// 800 x 24 with a black root, no TCP, and no reset when the last client leaves (a
// resetting server refuses the connection that comes next) unless a test asks for the
// server's default, to meet what a program meets on a bare server. Stopped when the process
// ends; Xvfb dies with the test process even when that crashes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace x11test {

class TXvfb {
public:
    // resetWhenIdle: the server's default, which resets whenever its last client
    // leaves (what a program meets on a bare server).
    explicit TXvfb(bool resetWhenIdle = false) : FResetWhenIdle(resetWhenIdle) {}
    ~TXvfb() { Stop(); }
    // Starts the server unless it runs; false with the reason when none could start.
    bool Ensure(std::string& reason);
    void Stop();
    // ":90" and so on.
    const std::string& Name() const { return FName; }

private:
    bool FResetWhenIdle;
    pid_t FPid = -1;
    std::string FName;
    std::string FFailure;
};

// The full path of an executable on PATH (empty: none).
std::string FindOnPath(const char* program);

// Starts the X server `program` on the first free display number from :90 on, with
// `args` after the display's name and `host` as its DISPLAY (a nested server's; empty:
// none), and waits until it answers; the server dies with the test process. pid and
// name (":90") are set when it answers; false with the reason otherwise.
bool StartServer(const std::string& program, const std::vector<std::string>& args, const std::string& host,
                 pid_t& pid, std::string& name, std::string& reason);
// Ends a server StartServer started (SIGTERM, then SIGKILL after 3 s); pid becomes -1.
void StopServer(pid_t& pid);

// The one server of this test process.
TXvfb& SharedXvfb();

} // namespace x11test
