// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What plays, as the output thread publishes it after every wake for the
// web page's threads: the row, the loop, whether it plays and the lamps,
// in atomics, so that neither side ever waits on the other.
#include "clock.h"
#include "output_frame.h"
#include "player_port.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace rivelta {

class PublishedPlay
{
public:
    // True when anything differs from what was published before.
    bool publish(int row, int64_t loop, bool playing, const OutputFrame &frame);
    // Where the song is and how long it is, each empty when there is no song
    // or it is not known yet; kept to a tenth of a second, which is what the
    // page shows. True when that differs from before.
    bool publishSong(std::optional<ClockDuration> position, std::optional<ClockDuration> length);
    bool playing() const { return m_playing.load(std::memory_order_relaxed); }
    // The row, the loop, the lamps and the song's place into status.
    void fill(web::PlayerStatus &status) const;

private:
    std::atomic<int> m_row{0};
    std::atomic<int64_t> m_loop{0};
    std::atomic<bool> m_playing{false};
    std::array<std::atomic<uint64_t>, 4> m_lamps{}; // eight channels a word, a byte each
    std::atomic<int64_t> m_songTenths{-1};          // -1: none
    std::atomic<int64_t> m_songLengthTenths{-1};
};

} // namespace rivelta
