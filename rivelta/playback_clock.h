// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's playback clock: the machine's, or while a song plays the
// song's, so that the one engine and its one playback thread follow the
// song with no second tick. A switch wakes the waiter, which then asks the
// engine again what is due on the clock that counts now.
#include "clock.h"

#include <atomic>

namespace rivelta {

class PlaybackClock final : public Clock
{
public:
    explicit PlaybackClock(Clock &machine);

    // song: the clock to follow from now on; nullptr: the machine's again.
    // It must stay valid until the clock follows another.
    void follow(Clock *song);
    bool followsSong() const;

    ClockTime now() const override;
    bool waitUntil(ClockTime deadline) override;
    void wake() override;

private:
    Clock &m_machine;
    std::atomic<Clock *> m_current;
};

} // namespace rivelta
