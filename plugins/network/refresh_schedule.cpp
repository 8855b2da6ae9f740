// SPDX-License-Identifier: GPL-3.0-or-later
#include "refresh_schedule.h"

namespace brxnet {

void RefreshSchedule::dataSent(TimePoint now)
{
    last_ = now;
    repeatsLeft_ = kRepeats;
}

void RefreshSchedule::refreshSent(TimePoint now)
{
    if (!last_)
        return;
    last_ = now;
    if (repeatsLeft_ > 0)
        --repeatsLeft_;
}

void RefreshSchedule::stop()
{
    last_.reset();
    repeatsLeft_ = 0;
}

std::optional<RefreshSchedule::TimePoint> RefreshSchedule::nextDue() const
{
    if (!last_)
        return std::nullopt;
    if (repeatsLeft_ > 0)
        return *last_ + kRepeatInterval;
    return *last_ + kKeepAliveInterval;
}

} // namespace brxnet
