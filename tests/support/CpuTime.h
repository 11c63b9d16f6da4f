// The processor time one piece of work takes on the calling thread: for tests that
// bound how an operation grows with its input (a long text, many rows), unmoved by
// other work on a busy machine. Bounds are set far above what the work takes, so
// they catch growth with the square of the input, not a slow machine.
#pragma once

#include <ctime>
#include <functional>

namespace testkit {

inline double ThreadCpuMs(const std::function<void()>& work)
{
    auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const double start = now();
    work();
    return now() - start;
}

} // namespace testkit
