// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_clock.h"

#include "monotonic_clock.h"

#include <algorithm>
#include <optional>

namespace rivelta::audio {

SongClock::SongClock(const SongPosition &song, std::function<ClockTime()> monotonicNow)
    : m_song(song), m_monotonicNow(std::move(monotonicNow))
{
    if (!m_monotonicNow)
        m_monotonicNow = [clock = std::make_shared<MonotonicClock>()] { return clock->now(); };
}

ClockTime SongClock::now() const
{
    const bool moving = m_song.moving();
    const std::optional<ClockDuration> reported = m_song.devicePosition();
    if (!reported)
        return kNoSongPosition;
    std::lock_guard lock(m_smootherMutex);
    return ClockTime(m_smoother.read(*reported, m_monotonicNow(), moving));
}

bool SongClock::waitUntil(ClockTime deadline)
{
    useLeastTimerSlack();
    std::unique_lock lock(m_mutex);
    std::optional<ClockTime> before;
    for (;;) {
        if (m_woken) {
            m_woken = false;
            return false;
        }
        lock.unlock();
        const ClockTime t = now();
        const bool moving = m_song.moving();
        lock.lock();
        if (t >= deadline)
            return true;
        // The song went back on its own (a jump no one announced): the
        // waiter looks again at what is due, as after a wake.
        if (before && t < *before)
            return false;
        before = t;
        // The song runs at the machine's pace, give or take the device's own:
        // sleep until it should be there, and look again at least every
        // kRecheck. A song that stands still is looked at every kRecheck.
        ClockDuration sleep = kRecheck;
        if (moving && t != kNoSongPosition)
            sleep = std::clamp(deadline - t, ClockDuration(0), kRecheck);
        m_wake.wait_for(lock, sleep, [this] { return m_woken; });
    }
}

void SongClock::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void SongClock::songChanged()
{
    {
        std::lock_guard lock(m_smootherMutex);
        m_smoother.reset();
    }
    wake();
}

} // namespace rivelta::audio
