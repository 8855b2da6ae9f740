// SPDX-License-Identifier: GPL-3.0-or-later
#include "refresh_schedule.h"

namespace brxnet {

// Keeps the time of the last send and a countdown of quick repeats, from which nextDue derives the
// next refresh; a cleared time means there is no stream.
void RefreshSchedule::dataSent(TimePoint now)
{
    m_last = now;
    m_repeatsLeft = kRepeats;
}

void RefreshSchedule::refreshSent(TimePoint now)
{
    // A refresh reported after stop must not start the stream again.
    if (!m_last)
        return;
    m_last = now;
    if (m_repeatsLeft > 0)
        --m_repeatsLeft;
}

void RefreshSchedule::stop()
{
    m_last.reset();
    m_repeatsLeft = 0;
}

std::optional<RefreshSchedule::TimePoint> RefreshSchedule::nextDue() const
{
    if (!m_last)
        return std::nullopt;
    if (m_repeatsLeft > 0)
        return *m_last + kRepeatInterval;
    return *m_last + kKeepAliveInterval;
}

} // namespace brxnet
