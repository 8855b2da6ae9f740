// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one step sends: a value for every channel a plugin may have. A
// pattern's rows hold 32 characters, more only when read from a file; a
// channel past the end of its row, or whose character is no digit, is 0.
#include "channels.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rivelta {

class Pattern;

struct OutputFrame
{
    // The row the values were taken from; 0 for a frame that is no row of
    // the pattern (every lamp off).
    int row = 0;
    std::array<uint8_t, kMaxPluginChannels> values{};

    // Channel c, 1-based; 0 outside 1..255.
    uint8_t value(int c) const { return c >= 1 && c <= kMaxPluginChannels ? values[size_t(c - 1)] : 0; }
    bool operator==(const OutputFrame &) const = default;
};

// The frame of row r: each channel's digit when the channel is enabled in
// row 0, else 0. A row outside the pattern gives every channel 0.
OutputFrame frameOfRow(const Pattern &pattern, int r);

// Every lamp off.
inline OutputFrame darkFrame()
{
    return {};
}

} // namespace rivelta
