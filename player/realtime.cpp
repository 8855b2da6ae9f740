// SPDX-License-Identifier: GPL-3.0-or-later
#include "realtime.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace rivelta {

namespace {

constexpr int kWantedPriority = 50;

} // namespace

int realtimePriority()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kWantedPriority;
    // A limit of 0 still asks for 1: a privileged process may be granted it anyway.
    return std::clamp(int(std::min<rlim_t>(limit.rlim_cur, kWantedPriority)), 1, kWantedPriority);
}

QString makeThisThreadRealtime()
{
    sched_param param{};
    param.sched_priority = realtimePriority();
    const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (error == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace rivelta
