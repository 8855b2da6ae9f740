// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_run.h"

#include "pattern.h"
#include "show_engine.h"

#include <algorithm>

namespace rivelta {

ShowRun::ShowRun(ShowEngine &engine) : m_engine(engine) {}

void ShowRun::begin(const ShowLimits &limits)
{
    m_limits = limits;
    m_loopSteps = m_engine.pattern() ? stepsPerLoop(*m_engine.pattern()) : 1;
    m_engine.setKeepTime(true);
    m_engine.playFromStart();
    m_begin = m_engine.clock().now();
}

ClockTime ShowRun::nextWake() const
{
    const ClockTime next = m_engine.nextDue();
    return m_limits.end ? std::min(next, *m_limits.end) : next;
}

bool ShowRun::wake()
{
    // The deadline before the time: following another clock, a step due
    // "now" is due at the moment nextDue() read its own clock.
    const ClockTime due = m_engine.nextDue();
    const ClockTime now = m_engine.clock().now();
    if (m_limits.end && now >= *m_limits.end)
        return false;
    if (m_limits.steps > 0 && stepsPlayed() >= m_limits.steps)
        return false;
    if (now < due)
        return true; // woken early: nothing is due yet
    int64_t steps = m_engine.takeDueSteps();
    if (m_limits.steps > 0)
        steps = std::min(steps, m_limits.steps - stepsPlayed());
    m_periods.wake(now);
    m_engine.playSteps(steps);
    m_engine.stepReturned();
    return true;
}

int64_t ShowRun::stepsPlayed() const
{
    return m_engine.transport().stepsPlayed();
}

int64_t ShowRun::loop() const
{
    // The step played last belongs to loop (played - 1) / steps + 1.
    const int64_t played = stepsPlayed();
    return played == 0 ? 1 : (played - 1) / m_loopSteps + 1;
}

ClockDuration ShowRun::elapsed() const
{
    return m_engine.clock().now() - m_begin;
}

} // namespace rivelta
