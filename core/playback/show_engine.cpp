// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_engine.h"

#include "pattern.h"

#include <algorithm>

namespace rivelta {

// Turns clock time into frames of the pattern. A driver waits until nextDue(), calls
// takeDueSteps(), passes the count to playSteps() and ends with stepReturned(). Timing comes from
// m_schedule or, while m_follow holds a value, from the step that a clock's time falls in. That
// timing state is guarded by m_mutex, while the transport and the record of the sent step are used
// outside it. A change wakes the clock after the lock is released, so a woken driver can enter
// nextDue() at once.
ShowEngine::ShowEngine(Clock &clock, FrameSink &sink) : m_clock(clock), m_sink(sink) {}

bool ShowEngine::playing() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

uint64_t ShowEngine::run() const
{
    std::lock_guard lock(m_mutex);
    return m_run;
}

ClockTime ShowEngine::nextDue() const
{
    std::lock_guard lock(m_mutex);
    if (!m_playing)
        return ClockTime::max();
    if (!m_follow)
        return m_schedule.nextDue();
    return m_followed ? followDueOnOwnClock() : followDue(m_clock.now());
}

ClockTime ShowEngine::followedNow() const
{
    return m_followed ? m_followed->now() : m_clock.now();
}

ClockTime ShowEngine::followDueOnOwnClock() const
{
    const ClockTime source = m_followed->now();
    const ClockTime own = m_clock.now();
    const int64_t n = m_follow->stepAt(source);
    // A step not taken yet is due now, whether the source moved on or jumped back.
    if (!m_followTaken || n != m_followStep)
        return own;
    // The source reads the same as at the last take although the engine's clock moved on, so its
    // next step cannot be predicted.
    const bool stands = source == m_followTakenAt && own > m_followTakenOwn;
    if (source < ClockTime() || stands)
        return own + kFollowRecheck;
    // With 500 ms steps from offset 0 and the source at 1200 ms, step 2 is playing and step 3
    // begins at 1500, so the deadline is own + 300 ms.
    return own + (m_follow->nextStepStart(n) - source);
}

ClockTime ShowEngine::followDue(ClockTime now) const
{
    const int64_t n = m_follow->stepAt(now);
    if (m_followTaken && n == m_followStep)
        return m_follow->nextStepStart(n);
    // Due already: a moment no later than any reading of the clock from here
    // on. A song's clock moves on between two readings, and one reading may
    // lie far ahead of the next (a device's report gone wrong): the start of
    // the step taken last (or the song's start before any) bounds it from
    // below, where the start of the step read now would hold the driver's
    // wait until the song got there.
    const auto startOf = [this](int64_t step) {
        return step < 0 ? ClockTime(ClockDuration(-1)) : m_follow->stepStart(step);
    };
    const ClockTime floor = m_followTaken ? startOf(m_followStep) : ClockTime(ClockDuration(-1));
    // With 500 ms steps from offset 0, step 3 taken and a reading of 5000 ms, this gives 1500; a
    // next reading of 2100 is still past it.
    return std::min({now, startOf(n), floor});
}

ClockDuration ShowEngine::interval() const
{
    std::lock_guard lock(m_mutex);
    return m_schedule.interval();
}

bool ShowEngine::keepTime() const
{
    std::lock_guard lock(m_mutex);
    return m_schedule.mode() == StepSchedule::Mode::KeepTime;
}

bool ShowEngine::followsClock() const
{
    std::lock_guard lock(m_mutex);
    return m_follow.has_value();
}

void ShowEngine::play()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_playing)
            return;
        m_playing = true;
        ++m_run;
        m_schedule.start(m_clock.now());
        startFollowing();
    }
    // Lets the new run send its first step even when its number equals the one sent last.
    m_followSent = false;
    m_clock.wake();
}

void ShowEngine::playFromStart()
{
    playFromStartAt(m_clock.now());
}

void ShowEngine::playFromStartAt(ClockTime firstDue)
{
    // One step on from here is the start row: a step moves on, then brings
    // a position past the stop row back to the start row.
    if (m_pattern)
        m_transport.setPlayPosition(m_pattern->startRow() - 1);
    m_transport.rewind();
    {
        std::lock_guard lock(m_mutex);
        m_playing = true;
        ++m_run;
        // Keeping time at 300 ms, a firstDue 1000 ms ago makes the next take 1300 / 300 = 4 steps;
        // in designed mode it is one.
        m_schedule.startAtOnce(firstDue);
        startFollowing();
    }
    m_followSent = false;
    m_clock.wake();
}

void ShowEngine::shiftSchedule(ClockDuration by)
{
    {
        std::lock_guard lock(m_mutex);
        m_schedule.shift(by);
    }
    m_clock.wake();
}

void ShowEngine::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_playing)
            return;
        m_playing = false;
    }
    m_clock.wake();
}

void ShowEngine::setInterval(ClockDuration interval)
{
    {
        std::lock_guard lock(m_mutex);
        m_schedule.setInterval(interval, m_clock.now(), m_playing);
    }
    m_clock.wake();
}

void ShowEngine::setKeepTime(bool on)
{
    {
        std::lock_guard lock(m_mutex);
        m_schedule.setMode(on ? StepSchedule::Mode::KeepTime : StepSchedule::Mode::Designed, m_clock.now(), m_playing);
    }
    m_clock.wake();
}

void ShowEngine::followClock(const SongSteps &steps)
{
    {
        std::lock_guard lock(m_mutex);
        m_followed = nullptr;
        m_follow = steps;
        // stepAt() divides by the step length, so it must not be 0.
        m_follow->stepLength = std::max(m_follow->stepLength, ClockDuration(1));
        startFollowing();
    }
    m_clock.wake();
}

void ShowEngine::followClock(const SongSteps &steps, const Clock &source)
{
    {
        std::lock_guard lock(m_mutex);
        m_followed = &source;
        m_follow = steps;
        m_follow->stepLength = std::max(m_follow->stepLength, ClockDuration(1));
        startFollowing();
    }
    m_clock.wake();
}

void ShowEngine::keepOwnTime()
{
    {
        std::lock_guard lock(m_mutex);
        m_followed = nullptr;
        if (!m_follow)
            return;
        m_follow.reset();
        m_schedule.start(m_clock.now());
    }
    m_clock.wake();
}

void ShowEngine::startFollowing()
{
    // The next take then counts as the first and returns 1, whatever step the clock is in.
    m_followTaken = false;
    m_followStep = -1;
}

int64_t ShowEngine::takeDueSteps()
{
    std::lock_guard lock(m_mutex);
    if (!m_follow)
        return m_schedule.takeSteps(m_clock.now());
    const ClockTime source = followedNow();
    const int64_t n = m_follow->stepAt(source);
    // Both times are kept so that followDueOnOwnClock() can tell when the source stands still.
    m_followTakenAt = source;
    m_followTakenOwn = m_clock.now();
    if (m_followTaken && n == m_followStep)
        return 0;
    // Going from step 4 to step 7 gives 3; going back to step 2, or a first take, gives 1.
    const int64_t steps = m_followTaken && n > m_followStep ? n - m_followStep : 1;
    m_followTaken = true;
    m_followStep = n;
    return steps;
}

void ShowEngine::playSteps(int64_t steps)
{
    if (!m_pattern || steps <= 0)
        return;
    // Copied under the lock and played without it, so a slow sink does not block threads calling
    // nextDue().
    std::optional<int64_t> followed;
    {
        std::lock_guard lock(m_mutex);
        if (m_follow)
            followed = m_followStep;
    }
    if (followed) {
        playStep(*followed);
        return;
    }
    const int row = m_transport.advance(*m_pattern, steps);
    send(frameOfRow(*m_pattern, row));
}

void ShowEngine::playStep(int64_t n)
{
    if (m_followSent && n == m_sentStep)
        return;
    const int row = m_transport.goToStep(*m_pattern, n);
    // Recorded before send(): if the sink throws, step n still counts as sent.
    m_followSent = true;
    m_sentStep = n;
    send(frameOfRow(*m_pattern, row));
}

void ShowEngine::stepReturned()
{
    // No wake: a driver reads the next deadline only after the tick returned.
    std::lock_guard lock(m_mutex);
    if (!m_follow)
        m_schedule.tickReturned(m_clock.now());
}

void ShowEngine::sendDark()
{
    send(darkFrame());
}

void ShowEngine::send(const OutputFrame &frame)
{
    m_lastFrame = frame;
    m_sink.sendFrame(frame);
}

} // namespace rivelta
