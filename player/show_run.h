// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One show on the engine: it begins with the start row at once, keeps time
// (a late wake-up plays every step that came due, so the play position
// stays with the clock) and ends at its limits. The output thread drives it
// on the monotonic clock, a test on a simulated one.
#include "clock.h"
#include "period_meter.h"
#include "stop_condition.h"

#include <cstdint>

namespace rivelta {

class ShowEngine;

class ShowRun
{
public:
    // The engine's pattern and interval are set; the run sets keep time.
    explicit ShowRun(ShowEngine &engine);

    // The show begins now: the first step falls due at once and plays the
    // start row.
    void begin(const ShowLimits &limits);
    // When to wake next: the next step's deadline, or the end when sooner.
    ClockTime nextWake() const;
    // A wake-up now. False when the show is over (nothing is played then);
    // otherwise every step due by now is played, within the step limit, as
    // one step of the engine. A sink's failure leaves as rivelta::Error.
    bool wake();

    int64_t stepsPlayed() const;
    // The loop in progress, 1-based.
    int64_t loop() const;
    ClockDuration elapsed() const;
    const PeriodMeter &periods() const { return m_periods; }

private:
    ShowEngine &m_engine;
    ShowLimits m_limits;
    ClockTime m_begin{};
    int64_t m_loopSteps = 1;
    PeriodMeter m_periods;
};

} // namespace rivelta
