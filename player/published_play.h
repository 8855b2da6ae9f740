// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What plays, as the output thread publishes it after every wake for the
// web page's threads: the row, the loop, whether it plays and the lamps,
// in atomics, so that neither side ever waits on the other.
#include "output_frame.h"
#include "player_port.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace rivelta {

class PublishedPlay
{
public:
    // True when anything differs from what was published before.
    bool publish(int row, int64_t loop, bool playing, const OutputFrame &frame);
    bool playing() const { return m_playing.load(std::memory_order_relaxed); }
    // The row, the loop and the lamps into status.
    void fill(web::PlayerStatus &status) const;

private:
    std::atomic<int> m_row{0};
    std::atomic<int64_t> m_loop{0};
    std::atomic<bool> m_playing{false};
    std::array<std::atomic<uint64_t>, 4> m_lamps{}; // eight channels a word, a byte each
};

} // namespace rivelta
