#pragma once
// The figures of the benchmarks' timed runs: the shortest of several, the
// figure least disturbed by whatever else the machine is doing, or their
// median where runs of outside programs are compared too.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// The seconds since start, of the steady clock.
inline double secondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle one of the times (the upper of the two middle ones of an even
// number); times must not be empty.
inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double bestOf(int runs, const std::function<void()>& job)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        job();
        best = std::min(best, secondsSince(start));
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
