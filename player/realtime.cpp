// SPDX-License-Identifier: GPL-3.0-or-later
#include "realtime.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace rivelta {

// Gets the calling thread a real-time priority, or the reason why it has none. makeRealtime tries
// the wanted priority first and turns to the soft limit only after a refusal. Its grant holds
// either a priority of at least 1 or 0 with the text of the last error.
std::optional<int> ThisThreadRealtime::priorityLimit() const
{
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return int(std::min<rlim_t>(limit.rlim_cur, 99));
}

int ThisThreadRealtime::setFifo(int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    // The error number is the return value; errno is not set by this call.
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

RealtimeGrant makeRealtime(RealtimeSystem &system)
{
    int error = system.setFifo(kWantedRealtimePriority);
    if (error == 0)
        return {kWantedRealtimePriority, {}};
    const std::optional<int> limit = system.priorityLimit();
    // With a limit of 20 the second try asks for 20. With 0, or with 50 and more, there is no
    // lower priority to try, and the first error is the one told.
    if (limit && *limit >= 1 && *limit < kWantedRealtimePriority) {
        error = system.setFifo(*limit);
        if (error == 0)
            return {*limit, {}};
    }
    return {0, QString::fromLocal8Bit(std::strerror(error))};
}

QString grantedText(const RealtimeGrant &grant)
{
    QString text = QStringLiteral("real-time scheduling: SCHED_FIFO priority %1").arg(grant.priority);
    if (grant.priority < kWantedRealtimePriority)
        text += QStringLiteral(" (%1 was refused; this is the most RLIMIT_RTPRIO allows)").arg(kWantedRealtimePriority);
    return text;
}

} // namespace rivelta
