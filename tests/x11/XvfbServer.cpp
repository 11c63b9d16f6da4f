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
#include <vector>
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

bool StartServer(const std::string& program, const std::vector<std::string>& args, const std::string& host,
                 pid_t& pid, std::string& name, std::string& reason)
{
    const std::string path = FindOnPath(program.c_str());
    if (path.empty()) {
        reason = program + " is not installed";
        return false;
    }
    for (int n = 90; n < 190; ++n) {
        if (Exists("/tmp/.X" + std::to_string(n) + "-lock") || Exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        const std::string display = ":" + std::to_string(n);
        std::vector<std::string> words{program, display};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0) break;
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            if (host.empty()) unsetenv("DISPLAY");
            else setenv("DISPLAY", host.c_str(), 1);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        // Wait until it answers, or until it gives up (another server took the number).
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        bool exited = false;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
                    reason = program + " could not be run";
                    return false;
                }
                break;
            }
            // Tests running side by side may race for a number: the server that answers
            // must be ours, not one that another test process started a moment earlier.
            if (LockHolder(n) != child) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (Display* d = XOpenDisplay(display.c_str())) {
                XCloseDisplay(d);
                pid = child;
                name = display;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            reason = program + " on " + display + " did not answer within 10 s";
            return false;
        }
    }
    reason = "no free display number for " + program;
    return false;
}

void StopServer(pid_t& pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool TXvfb::Ensure(std::string& reason)
{
    if (FPid > 0) return true;
    if (!FFailure.empty()) {
        reason = FFailure;
        return false;
    }
    if (FindOnPath("Xvfb").empty()) {
        reason = FFailure = "Xvfb is not installed (package xvfb)";
        return false;
    }
    std::vector<std::string> args{"-nolisten", "tcp", "-screen", "0", "1280x800x24", "-br"};
    if (!FResetWhenIdle) args.push_back("-noreset");
    if (!StartServer("Xvfb", args, {}, FPid, FName, reason)) {
        FFailure = reason;
        return false;
    }
    return true;
}

void TXvfb::Stop()
{
    StopServer(FPid);
}

TXvfb& SharedXvfb()
{
    static TXvfb server;
    return server;
}

} // namespace x11test
