#pragma once
// The shortest of several runs of a job, in seconds: the figure least
// disturbed by whatever else the machine is doing.
#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

inline double bestOf(int runs, const std::function<void()>& job)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        job();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace bench
