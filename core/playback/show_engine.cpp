// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_engine.h"

#include "pattern.h"

namespace rivelta {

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
    return m_playing ? m_schedule.nextDue() : ClockTime::max();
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

void ShowEngine::play()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_playing)
            return;
        m_playing = true;
        ++m_run;
        m_schedule.start(m_clock.now());
    }
    m_clock.wake();
}

void ShowEngine::playFromStart()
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
        m_schedule.startAtOnce(m_clock.now());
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
        m_schedule.setMode(on ? StepSchedule::Mode::KeepTime : StepSchedule::Mode::Designed, m_clock.now(),
                           m_playing);
    }
    m_clock.wake();
}

int64_t ShowEngine::takeDueSteps()
{
    std::lock_guard lock(m_mutex);
    return m_schedule.takeSteps(m_clock.now());
}

void ShowEngine::playSteps(int64_t steps)
{
    if (!m_pattern || steps <= 0)
        return;
    const int row = m_transport.advance(*m_pattern, steps);
    send(frameOfRow(*m_pattern, row));
}

void ShowEngine::stepReturned()
{
    // No wake: a driver reads the next deadline only after the tick returned.
    std::lock_guard lock(m_mutex);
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
