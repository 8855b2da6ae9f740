// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song's clock: now() is the song's position on its device (nanoseconds
// from the song's start), smoothed between the device's reports
// (position_smoother.h), and a time before 0 (kNoSongPosition) while there is
// no position yet. It stands still while the song is paused, jumps with a
// seek and runs at the device's own pace.
//
// waitUntil() re-reads the position as it waits: it sleeps until the moment
// the song should reach the deadline, at most kRecheck at a time, and looks
// again; wake() ends it early, and so does songChanged() (a seek, pause,
// resume, end or error) or a position that went back, so a driver asks
// again what is due.
#include "clock.h"
#include "position_smoother.h"
#include "song_position.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace rivelta::audio {

// What now() says before the device reports a position.
inline constexpr ClockTime kNoSongPosition{ClockDuration(-1)};

class SongClock final : public Clock
{
public:
    static constexpr ClockDuration kRecheck = std::chrono::milliseconds(10);

    // monotonicNow: the machine's clock (a test may give its own).
    explicit SongClock(const SongPosition &song, std::function<ClockTime()> monotonicNow = {});

    ClockTime now() const override;
    bool waitUntil(ClockTime deadline) override;
    void wake() override;

    // The song jumped, paused, resumed, ended or failed: the position is
    // read afresh and a waiter looks again. Any thread.
    void songChanged();

private:
    const SongPosition &m_song;
    std::function<ClockTime()> m_monotonicNow;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    mutable std::mutex m_smootherMutex;
    mutable PositionSmoother m_smoother;
};

} // namespace rivelta::audio
