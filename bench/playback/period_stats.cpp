// SPDX-License-Identifier: GPL-3.0-or-later
#include "period_stats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <thread>

#include <time.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace bench {

namespace {

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> sorted, double p)
{
    const size_t i = size_t(std::ceil(p * double(sorted.size()))) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

} // namespace

PeriodStats periodStats(const std::vector<Clock::time_point> &ticks, const std::vector<int64_t> &steps,
                        Clock::time_point begin, Clock::time_point end, std::chrono::milliseconds interval)
{
    PeriodStats s;
    s.ticks = ticks.size();
    // The int64_t(0) start value keeps the whole sum in 64 bits.
    s.steps = steps.empty() ? int64_t(ticks.size()) : std::accumulate(steps.begin(), steps.end(), int64_t(0));
    s.nominal = ms(end - begin) / double(interval.count());
    // A period needs two ticks. With fewer, the counts above still stand, the three period figures
    // stay 0, and percentile() never gets an empty vector.
    if (ticks.size() < 2)
        return s;
    std::vector<double> periods;
    periods.reserve(ticks.size() - 1);
    for (size_t i = 1; i < ticks.size(); ++i)
        periods.push_back(ms(ticks[i] - ticks[i - 1]));
    s.meanMs = std::accumulate(periods.begin(), periods.end(), 0.0) / double(periods.size());
    std::sort(periods.begin(), periods.end());
    s.medianMs = percentile(periods, 0.5);
    s.p99Ms = percentile(periods, 0.99);
    return s;
}

std::vector<Clock::time_point> sleepLoop(std::chrono::milliseconds interval, std::chrono::seconds length,
                                         Clock::time_point *begin, Clock::time_point *end)
{
    std::vector<Clock::time_point> wakes;
    wakes.reserve(size_t(length / interval) + 16);
    std::thread loop([&] {
#ifdef __linux__
        // Slack belongs to the calling thread, so this has to run inside the loop's thread.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
        // tv_nsec must stay below one second, hence the split: 1500 ms becomes 1 s and 500000000
        // ns.
        const timespec wait{time_t(interval.count() / 1000), long(interval.count() % 1000) * 1000000L};
        *begin = Clock::now();
        const Clock::time_point stop = *begin + length;
        while (Clock::now() < stop) {
            // The wait is relative, so lateness and the loop's own work add to each period and are
            // not caught up.
            clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, nullptr);
            wakes.push_back(Clock::now());
        }
        *end = Clock::now();
    });
    // The thread writes wakes, *begin and *end through references; only after the join may they be
    // read.
    loop.join();
    return wakes;
}

double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    // Stays -1 if the file cannot be opened.
    double load = -1;
    in >> load;
    return load;
}

} // namespace bench
