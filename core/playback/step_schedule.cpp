// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_schedule.h"

#include <algorithm>

namespace rivelta {

void StepSchedule::start(ClockTime now)
{
    m_origin = now;
    m_taken = 0;
}

void StepSchedule::startAtOnce(ClockTime now)
{
    start(now - m_interval);
}

void StepSchedule::setInterval(ClockDuration interval, ClockTime now, bool playing)
{
    interval = std::max(interval, ClockDuration(1));
    if (interval == m_interval)
        return;
    const ClockTime stepDue = currentStepDue();
    m_interval = interval;
    if (!playing)
        return;
    if (m_mode == Mode::KeepTime)
        restartFrom(stepDue, now);
    else
        start(now);
}

void StepSchedule::setMode(Mode mode, ClockTime now, bool playing)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (!playing)
        return;
    if (mode == Mode::KeepTime) {
        restartFrom(m_origin, now); // the running wait's start is the current step's moment
    } else {
        m_origin = currentStepDue();
        m_taken = 0;
    }
}

void StepSchedule::shift(ClockDuration by)
{
    m_origin += by;
}

ClockTime StepSchedule::nextDue() const
{
    return currentStepDue() + m_interval;
}

int64_t StepSchedule::takeSteps(ClockTime now)
{
    if (m_mode == Mode::Designed)
        return 1;
    const int64_t due = now < m_origin ? 0 : (now - m_origin) / m_interval - m_taken;
    const int64_t steps = std::max<int64_t>(due, 1);
    m_taken += steps;
    return steps;
}

void StepSchedule::tickReturned(ClockTime now)
{
    if (m_mode == Mode::Designed)
        start(now);
}

void StepSchedule::restartFrom(ClockTime stepDue, ClockTime now)
{
    m_origin = stepDue;
    m_taken = 0;
    // Anchored further back than one interval, the next step is due at once,
    // and the ones after it follow from now: no step falls due retroactively.
    if (nextDue() < now)
        m_origin = now - m_interval;
}

} // namespace rivelta
