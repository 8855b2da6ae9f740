// SPDX-License-Identifier: GPL-3.0-or-later
#include "published_play.h"

namespace rivelta {

bool PublishedPlay::publish(int row, int64_t loop, bool playing, const OutputFrame &frame)
{
    bool changed = m_row.exchange(row, std::memory_order_relaxed) != row;
    changed = (m_loop.exchange(loop, std::memory_order_relaxed) != loop) || changed;
    changed = (m_playing.exchange(playing, std::memory_order_relaxed) != playing) || changed;
    for (size_t word = 0; word < m_lamps.size(); ++word) {
        uint64_t packed = 0;
        for (int c = 0; c < 8; ++c)
            packed |= uint64_t(frame.value(int(word) * 8 + c + 1)) << (8 * c);
        changed = (m_lamps[word].exchange(packed, std::memory_order_relaxed) != packed) || changed;
    }
    return changed;
}

void PublishedPlay::fill(web::PlayerStatus &status) const
{
    status.row = m_row.load(std::memory_order_relaxed);
    status.loop = m_loop.load(std::memory_order_relaxed);
    for (size_t word = 0; word < m_lamps.size(); ++word) {
        const uint64_t packed = m_lamps[word].load(std::memory_order_relaxed);
        for (size_t c = 0; c < 8; ++c)
            status.lamps[word * 8 + c] = uint8_t(packed >> (8 * c));
    }
}

} // namespace rivelta
