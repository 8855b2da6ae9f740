// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sleeps until an absolute moment of the monotonic clock, or until a stop
// file descriptor becomes readable, whichever comes first. A timer file
// armed with the absolute deadline does the waiting, so no wake-up drifts
// from where the schedule put it.
#include <chrono>

namespace rivelta {

class DeadlineWaiter
{
public:
    enum class Wake { Deadline, Stop };
    using TimePoint = std::chrono::steady_clock::time_point;

    // stopFd stays the caller's; once readable, every wait returns Stop.
    // Waits on the constructing thread only: it sets that thread's timer slack.
    explicit DeadlineWaiter(int stopFd);
    ~DeadlineWaiter();
    DeadlineWaiter(const DeadlineWaiter &) = delete;
    DeadlineWaiter &operator=(const DeadlineWaiter &) = delete;

    // False when the system gave no timer (the reason is in errno).
    bool isValid() const { return m_timerFd >= 0; }
    Wake waitUntil(TimePoint deadline);

private:
    int m_stopFd;
    int m_timerFd = -1;
};

} // namespace rivelta
