// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the steps of playback fall due: the one rule both programs keep time by.
//
// - Designed: each wait begins when the tick before it returned, so the time
//   from one tick to the next is the interval plus the tick's own time, and
//   every tick plays one step.
// - Keep time: step n falls due at origin + n x interval, so waking up,
//   handing a tick over and running it never add up over a show. A tick taken
//   up late carries every step that came due by then, and the next deadline
//   is still the next step's own: never a run of catch-up ticks. A new
//   interval restarts the schedule from the current step: the next step falls
//   due one new interval after the current one did, or at once when that
//   moment has already passed.
//
// Plain arithmetic on the clock times it is given.
#include "clock.h"

#include <cstdint>

namespace rivelta {

class StepSchedule
{
public:
    enum class Mode { Designed, KeepTime };

    Mode mode() const { return m_mode; }
    ClockDuration interval() const { return m_interval; }

    // Play: the first step falls due one interval after now.
    void start(ClockTime now);
    // Play so that the first step falls due at now (the player's start).
    void startAtOnce(ClockTime now);
    // A new interval; while playing, the running wait restarts as the mode
    // says. Setting the interval it has changes nothing.
    void setInterval(ClockDuration interval, ClockTime now, bool playing);
    // Switching while playing keeps the moment the next step falls due.
    void setMode(Mode mode, ClockTime now, bool playing);
    // Every step yet to come falls due later by by (earlier when negative):
    // the clock that the deadlines were taken from has been set.
    void shift(ClockDuration by);

    ClockTime nextDue() const;
    // A tick taken up at now: the steps it plays, at least one. The schedule
    // moves past all of them.
    int64_t takeSteps(ClockTime now);
    // The tick has returned at now: a designed wait begins here.
    void tickReturned(ClockTime now);

private:
    ClockTime currentStepDue() const { return m_origin + m_taken * m_interval; }
    // Keep time from the step that fell due at stepDue; never retroactively.
    void restartFrom(ClockTime stepDue, ClockTime now);

    Mode m_mode = Mode::Designed;
    ClockDuration m_interval = std::chrono::seconds(1);
    // Designed: where the running wait began. Keep time: when step 0 fell due.
    ClockTime m_origin{};
    int64_t m_taken = 0; // keep time: steps taken since m_origin
};

} // namespace rivelta
