// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real-time scheduling (SCHED_FIFO) for the calling thread, so that neither
// other programs nor the rest of this one delay a step's output.
#include <QString>

namespace rivelta {

// The FIFO priority asked for: 50, or less when the process's RLIMIT_RTPRIO
// allows less (the most a unit's LimitRTPRIO or limits.conf grants).
int realtimePriority();

// Empty on success, otherwise why it was not allowed.
QString makeThisThreadRealtime();

} // namespace rivelta
