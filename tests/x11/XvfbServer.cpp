#include "XvfbServer.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace x11test {

std::string FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

namespace {

// The process that holds a display number's lock file (0: none readable).
pid_t LockHolder(int n)
{
    std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
    long pid = 0;
    return lock >> pid ? static_cast<pid_t>(pid) : 0;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

using Clock = std::chrono::steady_clock;

} // namespace

bool TXvfb::Ensure(std::string& reason)
{
    if (FPid > 0) return true;
    if (!FFailure.empty()) {
        reason = FFailure;
        return false;
    }
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        reason = FFailure = "Xvfb is not installed (package xvfb)";
        return false;
    }
    for (int n = 90; n < 190; ++n) {
        if (Exists("/tmp/.X" + std::to_string(n) + "-lock") || Exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        const std::string name = ":" + std::to_string(n);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            if (FResetWhenIdle)
                execl(xvfb.c_str(), "Xvfb", name.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24", "-br",
                      static_cast<char*>(nullptr));
            else
                execl(xvfb.c_str(), "Xvfb", name.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24", "-br",
                      "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Wait until it answers, or until it gives up (another server took the number).
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        bool exited = false;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
                    reason = FFailure = "Xvfb could not be run";
                    return false;
                }
                break;
            }
            // Tests running side by side may race for a number: the server that answers
            // must be ours, not one that another test process started a moment earlier.
            if (LockHolder(n) != pid) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (Display* d = XOpenDisplay(name.c_str())) {
                XCloseDisplay(d);
                FPid = pid;
                FName = name;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            reason = FFailure = "Xvfb on " + name + " did not answer within 10 s";
            return false;
        }
    }
    reason = FFailure = "no free display number for Xvfb";
    return false;
}

void TXvfb::Stop()
{
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
            FPid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
}

TXvfb& SharedXvfb()
{
    static TXvfb server;
    return server;
}

} // namespace x11test
