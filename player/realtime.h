// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real-time scheduling (SCHED_FIFO) for the calling thread, so that neither
// other programs nor the rest of this one delay a step's output.
#include <QString>

#include <optional>

namespace rivelta {

inline constexpr int kWantedRealtimePriority = 50;

// The two questions put to the system, behind a seam so that the choice
// between them can be tested without the privileges it depends on.
class RealtimeSystem
{
public:
    virtual ~RealtimeSystem() = default;
    // RLIMIT_RTPRIO's soft limit; none when it is unlimited or unknown.
    virtual std::optional<int> priorityLimit() const = 0;
    // SCHED_FIFO at that priority for the calling thread: 0, else the error
    // number.
    virtual int setFifo(int priority) = 0;
};

// The calling thread's scheduling, as the system grants it.
class ThisThreadRealtime : public RealtimeSystem
{
public:
    std::optional<int> priorityLimit() const override;
    int setFifo(int priority) override;
};

struct RealtimeGrant
{
    int priority = 0; // granted; 0 when refused
    QString refusal;  // why it was refused
};

// Asks for priority 50. Only when the system refuses it and RLIMIT_RTPRIO
// allows less (a unit's LimitRTPRIO, limits.conf) is that limit asked for:
// the limit alone says nothing of a privileged process, which may have any
// priority whatever its limit.
RealtimeGrant makeRealtime(RealtimeSystem &system);

// The line -v shows for a grant: which priority the output thread runs at.
QString grantedText(const RealtimeGrant &grant);

} // namespace rivelta
