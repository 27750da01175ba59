#pragma once
// The shortest of several runs of a job, in seconds: the figure least
// disturbed by whatever else the machine is doing.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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

// The shortest run of each job, the jobs taken in turn in every round: on a
// virtual machine whose processors slow down and speed up for seconds at a
// time, jobs compared with each other must be timed in the same moments.
inline std::vector<double> bestOfEach(int runs, const std::vector<std::function<void()>>& jobs)
{
    std::vector<double> best(jobs.size(), 1e300);
    for (int i = 0; i < runs; ++i)
        for (size_t j = 0; j < jobs.size(); ++j) best[j] = std::min(best[j], bestOf(1, jobs[j]));
    return best;
}

} // namespace bench
