// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machine's monotonic clock (CLOCK_MONOTONIC on Linux). A waiting thread
// asks the system for the least timer slack first, so wake-ups land where
// the deadline is and not up to 50 us later.
#include "clock.h"

#include <condition_variable>
#include <mutex>

namespace rivelta {

class MonotonicClock final : public Clock
{
public:
    ClockTime now() const override;
    bool waitUntil(ClockTime deadline) override;
    void wake() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

// Once per thread: wake-ups of this thread's timed waits come on time.
void useLeastTimerSlack();

} // namespace rivelta
