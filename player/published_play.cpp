// SPDX-License-Identifier: GPL-3.0-or-later
#include "published_play.h"

namespace rivelta {

// Hands the state of play from one thread to others through relaxed atomics. publish and
// publishSong swap each value in and report whether any differed; fill loads them back into a
// status. Each value is whole by itself, but nothing ties them together, so a reader may see a new
// row beside the lamps of the one before.
bool PublishedPlay::publish(int row, int64_t loop, bool playing, const OutputFrame &frame)
{
    bool changed = m_row.exchange(row, std::memory_order_relaxed) != row;
    // The exchange stands left of the ||, so it runs even when changed is already true; the other
    // way round the new value would not be stored.
    changed = (m_loop.exchange(loop, std::memory_order_relaxed) != loop) || changed;
    changed = (m_playing.exchange(playing, std::memory_order_relaxed) != playing) || changed;
    for (size_t word = 0; word < m_lamps.size(); ++word) {
        uint64_t packed = 0;
        // Channels count from 1: word 1 with c = 2 is channel 11, kept in bits 16 to 23.
        for (int c = 0; c < 8; ++c)
            packed |= uint64_t(frame.value(int(word) * 8 + c + 1)) << (8 * c);
        changed = (m_lamps[word].exchange(packed, std::memory_order_relaxed) != packed) || changed;
    }
    return changed;
}

namespace {

int64_t tenths(std::optional<ClockDuration> duration)
{
    // A negative duration becomes -1 as well, because seconds() takes a negative count for none.
    if (!duration || *duration < ClockDuration::zero())
        return -1;
    // Cut, not rounded: 1290 ms gives 12, which seconds() turns into 1.2.
    return std::chrono::duration_cast<std::chrono::milliseconds>(*duration).count() / 100;
}

std::optional<double> seconds(int64_t tenths)
{
    if (tenths < 0)
        return std::nullopt;
    return double(tenths) / 10.0;
}

} // namespace

bool PublishedPlay::publishSong(std::optional<ClockDuration> position, std::optional<ClockDuration> length)
{
    const int64_t at = tenths(position);
    const int64_t of = tenths(length);
    bool changed = m_songTenths.exchange(at, std::memory_order_relaxed) != at;
    changed = (m_songLengthTenths.exchange(of, std::memory_order_relaxed) != of) || changed;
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
    status.songPositionS = seconds(m_songTenths.load(std::memory_order_relaxed));
    status.songLengthS = seconds(m_songLengthTenths.load(std::memory_order_relaxed));
}

} // namespace rivelta
