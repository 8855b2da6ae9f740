// SPDX-License-Identifier: GPL-3.0-or-later
#include "monotonic_clock.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace rivelta {

namespace {

using Steady = std::chrono::steady_clock;

Steady::time_point steadyOf(ClockTime t)
{
    return Steady::time_point(std::chrono::duration_cast<Steady::duration>(t.time_since_epoch()));
}

} // namespace

void useLeastTimerSlack()
{
#ifdef __linux__
    thread_local bool done = false;
    if (done)
        return;
    // The default slack (50 us) would be added to every wait; 1 ns is the least.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    done = true;
#endif
}

ClockTime MonotonicClock::now() const
{
    return ClockTime(std::chrono::duration_cast<ClockDuration>(Steady::now().time_since_epoch()));
}

bool MonotonicClock::waitUntil(ClockTime deadline)
{
    useLeastTimerSlack();
    std::unique_lock lock(m_mutex);
    bool woken;
    if (deadline == ClockTime::max()) // the end of time: until woken
        woken = (m_wake.wait(lock, [this] { return m_woken; }), true);
    else
        woken = m_wake.wait_until(lock, steadyOf(deadline), [this] { return m_woken; });
    m_woken = false;
    return !woken;
}

void MonotonicClock::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

} // namespace rivelta
