// Runs a piece of work in a child process under an address-space cap and reports
// what it cost: how it ended, its peak resident memory and its CPU time. Tests that
// must show a bound on memory or time use it rather than timing themselves: a killed
// or crashing child is a failed run, not a dead test binary.
//
// Address-space caps do not mix with AddressSanitizer (its shadow memory alone is
// terabytes of address space): BoundedRunSupported() is false there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

inline bool BoundedRunSupported() { return !kUnderAddressSanitizer; }

struct TRunCost {
    bool Exited = false; // false: killed by a signal
    int ExitCode = -1;
    int Signal = 0;
    int64_t Result = 0;  // what the work returned through the pipe
    double CpuSeconds = 0;
    int64_t PeakRssBytes = 0;
    std::string Describe() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "%s %d, peak %.1f MB, CPU %.2f s", Exited ? "exit" : "signal",
                      Exited ? ExitCode : Signal, double(PeakRssBytes) / (1 << 20), CpuSeconds);
        return text;
    }
};

// Runs WORK in a forked child with its address space capped at CAP bytes (0: no
// cap). WORK's return value comes back as Result; the child exits 0 after it, or 3
// when WORK raised.
inline TRunCost RunBounded(const std::function<int64_t()>& work, int64_t cap)
{
    TRunCost cost;
    int fds[2];
    if (::pipe(fds) != 0) return cost;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (cap > 0) {
            rlimit limit{rlim_t(cap), rlim_t(cap)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        int code = 0;
        int64_t result = 0;
        try {
            result = work();
        } catch (...) {
            code = 3;
        }
        (void)!::write(fds[1], &result, sizeof result);
        ::_exit(code);
    }
    ::close(fds[1]);
    int status = 0;
    rusage usage{};
    if (pid > 0) {
        int64_t result = 0;
        if (::read(fds[0], &result, sizeof result) == ssize_t(sizeof result)) cost.Result = result;
        ::wait4(pid, &status, 0, &usage);
    }
    ::close(fds[0]);
    if (pid <= 0) return cost;
    cost.Exited = WIFEXITED(status);
    cost.ExitCode = cost.Exited ? WEXITSTATUS(status) : -1;
    cost.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    cost.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.PeakRssBytes = int64_t(usage.ru_maxrss) * 1024;
    return cost;
}

} // namespace testkit
