// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One show on the clock: the steps fall due on absolute deadlines (the first
// at once, then one every interval), a late wake-up plays every step that
// came due so the play position stays with the clock, and the show ends at
// its limits. Plain arithmetic on the times it is given: the ticking thread
// drives it with the monotonic clock, a test with a simulated one.
#include "keep_time_schedule.h"
#include "period_meter.h"
#include "stop_condition.h"

#include <chrono>
#include <cstdint>

namespace rivelta {

class Pattern;
class PluginHost;

class ShowRun
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    ShowRun(Pattern &pattern, const PluginHost &host, Clock::duration interval);

    // The show begins at now: the first step falls due at once, and the play
    // position is set so that it plays the start row.
    void begin(TimePoint now, const ShowLimits &limits);
    // When to wake next: the next step's deadline, or the end when sooner.
    TimePoint nextWake() const;
    // A wake-up at now. False when the show is over (nothing is played then);
    // otherwise every step due by now is played, within the step limit, with
    // one tick. A plugin's failure leaves as rivelta::Error.
    bool wake(TimePoint now);

    int64_t stepsPlayed() const { return m_played; }
    // The loop in progress, 1-based.
    int64_t loop() const;
    Clock::duration elapsed(TimePoint now) const { return now - m_begin; }
    const PeriodMeter &periods() const { return m_periods; }

private:
    Pattern &m_pattern;
    const PluginHost &m_host;
    KeepTimeSchedule m_schedule;
    Clock::duration m_interval;
    ShowLimits m_limits;
    TimePoint m_begin{};
    int64_t m_loopSteps = 1;
    int64_t m_played = 0;
    PeriodMeter m_periods;
};

} // namespace rivelta
