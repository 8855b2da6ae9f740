// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_layout.h"

#include <algorithm>

namespace brxplugin {

// Keeps the latest digit of each channel and lays them out as DMX levels: set() stores, toSlots()
// scales through levelOf().
uint8_t levelOf(uint8_t digit, ValueMode mode)
{
    if (mode == ValueMode::OnOff)
        return digit ? 255 : 0;
    if (digit >= 9) // past 9 only from odd files: full
        return 255;
    // Adding 4 rounds to the nearest: digit 5 gives 1279 / 9 = 142.
    return uint8_t((digit * 255 + 4) / 9);
}

bool ChannelDigits::set(int32_t channel, uint8_t value)
{
    if (channel < 1 || channel > kChannelCount)
        return false;
    m_digits[std::size_t(channel - 1)] = value;
    return channel == kChannelCount;
}

std::size_t ChannelDigits::toSlots(int startAddress, ValueMode mode, SlotBuffer &out) const
{
    const int start = std::clamp(startAddress, kMinStartAddress, kMaxStartAddress);
    // Start address 1 clears nothing, 481 clears 480 slots. Slots past the returned count keep
    // their old contents.
    std::fill(out.begin(), out.begin() + start - 1, uint8_t(0));
    for (int c = 0; c < kChannelCount; ++c)
        out[std::size_t(start - 1 + c)] = levelOf(m_digits[std::size_t(c)], mode);
    return slotCount(start);
}

} // namespace brxplugin
