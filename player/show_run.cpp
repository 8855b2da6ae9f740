// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_run.h"

#include "pattern.h"
#include "playback_tick.h"

#include <algorithm>

namespace rivelta {

ShowRun::ShowRun(Pattern &pattern, const PluginHost &host, Clock::duration interval)
    : m_pattern(pattern), m_host(host), m_interval(interval)
{
}

void ShowRun::begin(TimePoint now, const ShowLimits &limits)
{
    m_begin = now;
    m_limits = limits;
    m_loopSteps = stepsPerLoop(m_pattern);
    m_played = 0;
    // One step on from here is the start row: the tick moves on, then
    // brings a position past the stop row back to the start row.
    m_pattern.setPlayPosition(m_pattern.startRow() - 1);
    // The step before the first fell due one interval ago, so the first is due now.
    m_schedule.start(now - m_interval, m_interval);
}

ShowRun::TimePoint ShowRun::nextWake() const
{
    const TimePoint next = m_schedule.nextDeadline();
    return m_limits.end ? std::min(next, *m_limits.end) : next;
}

bool ShowRun::wake(TimePoint now)
{
    if (m_limits.end && now >= *m_limits.end)
        return false;
    if (m_limits.steps > 0 && m_played >= m_limits.steps)
        return false;
    if (now < m_schedule.nextDeadline())
        return true; // woken early: nothing is due yet
    int64_t steps = m_schedule.takeSteps(now);
    if (m_limits.steps > 0)
        steps = std::min(steps, m_limits.steps - m_played);
    m_periods.wake(now);
    playbackTick(m_pattern, m_host, steps);
    m_played += steps;
    return true;
}

int64_t ShowRun::loop() const
{
    // The step played last belongs to loop (played - 1) / steps + 1.
    return m_played == 0 ? 1 : (m_played - 1) / m_loopSteps + 1;
}

} // namespace rivelta
