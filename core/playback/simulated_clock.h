// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock for tests: it stands still until the test moves it. A wait returns
// once the clock has been moved to its deadline or past it, or when woken, so
// a thread that plays on this clock runs exactly as far as the test says and
// nothing in a test sleeps for real.
#include "clock.h"

#include <condition_variable>
#include <mutex>

namespace rivelta {

class SimulatedClock final : public Clock
{
public:
    explicit SimulatedClock(ClockTime start = ClockTime(std::chrono::hours(1)));

    ClockTime now() const override;
    bool waitUntil(ClockTime deadline) override;
    void wake() override;

    // Moves the clock; a time before now moves it back (as a song's clock can).
    void setNow(ClockTime t);
    void advance(ClockDuration d);
    // The deadline a thread waits for now, if one waits: lets a test move the
    // clock exactly to the next moment something happens.
    bool waiting(ClockTime *deadline = nullptr) const;
    // Blocks until a thread waits on the clock (or the timeout passes on the
    // machine's clock: a test that would otherwise hang fails instead).
    bool waitForWaiter(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    ClockTime m_now;
    bool m_woken = false;
    bool m_waiting = false;
    ClockTime m_deadline{};
};

} // namespace rivelta
