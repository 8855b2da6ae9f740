// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps on absolute deadlines: step n falls due at origin + n x interval, so
// the time spent waking up, handing a tick over and running it never adds up
// over a show.
//
// - A tick taken up late carries every step that has come due by then, so the
//   play position stays with the clock; the next deadline is still the next
//   step's own. A late tick is followed by an on-time one, never by a run of
//   catch-up ticks.
// - A new interval restarts the schedule from the current step: the next
//   step falls due one new interval after the current one did, or at once
//   when that moment has already passed.
//
// Plain arithmetic on the times it is given: the playback timer drives it
// with the monotonic clock, a player without a window can drive it from its
// own sleep loop, and a test from a simulated clock.
#include <chrono>
#include <cstdint>

namespace rivelta {

class KeepTimeSchedule
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    // Play: the first step falls due one interval after now.
    void start(TimePoint now, Duration interval);
    // Start so that the current step is the one that fell due at stepDue:
    // the next falls due one interval after it, or at once when that has
    // already passed. A new interval while playing does this with the
    // current step's own moment.
    void restartFrom(TimePoint stepDue, TimePoint now, Duration interval);
    void changeInterval(TimePoint now, Duration interval);

    Duration interval() const { return m_interval; }
    // When the current step fell due (the start itself before the first).
    TimePoint currentStepDue() const { return m_origin + m_taken * m_interval; }
    TimePoint nextDeadline() const { return currentStepDue() + m_interval; }

    // A tick taken up at now: the steps that have come due since the last
    // one, at least one. The schedule moves past all of them.
    int64_t takeSteps(TimePoint now);

private:
    TimePoint m_origin{};
    Duration m_interval{1};
    int64_t m_taken = 0; // steps taken since m_origin
};

} // namespace rivelta
