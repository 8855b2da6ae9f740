// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Period figures of a run of wake-ups or ticks: mean, median and 99th
// percentile of the time between one and the next, and the steps played
// against the steps the run's length holds at the nominal interval.
#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct PeriodStats
{
    size_t ticks = 0;
    double meanMs = 0;
    double medianMs = 0;
    double p99Ms = 0;
    int64_t steps = 0;  // played, a late keep-time tick counting all it carried
    double nominal = 0; // the run's length / the interval
};

// begin: when the run started (play, or the loop's first wait); end: when it
// was stopped. steps: per tick, or empty for one step a tick.
PeriodStats periodStats(const std::vector<Clock::time_point> &ticks, const std::vector<int64_t> &steps,
                        Clock::time_point begin, Clock::time_point end, std::chrono::milliseconds interval);

// A plain loop on a thread of its own: relative clock_nanosleep of the
// interval, one step a wake-up, with the same 1 ns timer slack as the
// playback timer's worker. Returns the wake-ups.
std::vector<Clock::time_point> sleepLoop(std::chrono::milliseconds interval, std::chrono::seconds length,
                                         Clock::time_point *begin, Clock::time_point *end);

// The load average over the last minute, as the kernel reports it.
double loadAverage();

} // namespace bench
