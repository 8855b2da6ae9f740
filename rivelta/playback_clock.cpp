// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback_clock.h"

namespace rivelta {

PlaybackClock::PlaybackClock(Clock &machine) : m_machine(machine), m_current(&machine) {}

void PlaybackClock::follow(Clock *song)
{
    Clock *const before = m_current.exchange(song ? song : &m_machine);
    if (before != m_current.load())
        before->wake(); // a waiter on the clock left behind looks again
}

bool PlaybackClock::followsSong() const
{
    return m_current.load() != &m_machine;
}

ClockTime PlaybackClock::now() const
{
    return m_current.load()->now();
}

bool PlaybackClock::waitUntil(ClockTime deadline)
{
    Clock *const clock = m_current.load();
    const bool reached = clock->waitUntil(deadline);
    // Switched meanwhile: the deadline belonged to the other clock's time.
    return reached && clock == m_current.load();
}

void PlaybackClock::wake()
{
    m_current.load()->wake();
}

} // namespace rivelta
