// SPDX-License-Identifier: GPL-3.0-or-later
#include "keep_time_schedule.h"

#include <algorithm>

namespace rivelta {

void KeepTimeSchedule::start(TimePoint now, Duration interval)
{
    m_origin = now;
    m_interval = std::max(interval, Duration(1));
    m_taken = 0;
}

void KeepTimeSchedule::restartFrom(TimePoint stepDue, TimePoint now, Duration interval)
{
    start(stepDue, interval);
    // Anchored further back than one interval, the next step is due at once,
    // and the ones after it follow from now: no step falls due retroactively.
    if (nextDeadline() < now)
        m_origin = now - m_interval;
}

void KeepTimeSchedule::changeInterval(TimePoint now, Duration interval)
{
    restartFrom(currentStepDue(), now, interval);
}

int64_t KeepTimeSchedule::takeSteps(TimePoint now)
{
    const int64_t due = now < m_origin ? 0 : (now - m_origin) / m_interval - m_taken;
    const int64_t steps = std::max<int64_t>(due, 1);
    m_taken += steps;
    return steps;
}

} // namespace rivelta
