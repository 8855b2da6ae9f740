// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_clock.h"

namespace rivelta {

// Holds a time that moves only through setNow() and advance(). One condition variable serves both
// sides: it tells a waiting thread that the time or the wake flag changed, and tells
// waitForWaiter() that a thread has begun to wait.
SimulatedClock::SimulatedClock(ClockTime start) : m_now(start) {}

ClockTime SimulatedClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

bool SimulatedClock::waitUntil(ClockTime deadline)
{
    std::unique_lock lock(m_mutex);
    m_waiting = true;
    m_deadline = deadline;
    m_changed.notify_all();
    // A wake() that came before the wait is not lost: m_woken is still set, so this returns at
    // once.
    m_changed.wait(lock, [&] { return m_woken || m_now >= deadline; });
    m_waiting = false;
    const bool woken = m_woken;
    m_woken = false;
    m_changed.notify_all();
    // A wake counts first: the result is false even when the deadline was reached too.
    return !woken;
}

void SimulatedClock::wake()
{
    std::lock_guard lock(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void SimulatedClock::setNow(ClockTime t)
{
    std::lock_guard lock(m_mutex);
    m_now = t;
    m_changed.notify_all();
}

void SimulatedClock::advance(ClockDuration d)
{
    std::lock_guard lock(m_mutex);
    m_now += d;
    m_changed.notify_all();
}

bool SimulatedClock::waiting(ClockTime *deadline) const
{
    std::lock_guard lock(m_mutex);
    if (m_waiting && deadline)
        *deadline = m_deadline;
    return m_waiting;
}

bool SimulatedClock::waitForWaiter(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_waiting; });
}

} // namespace rivelta
