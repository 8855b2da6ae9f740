// SPDX-License-Identifier: GPL-3.0-or-later
#include "dmx_frame.h"

#include <algorithm>

namespace brxnet {

// Stores channel digits and lays them out as DMX slots. Digits are kept raw and mapped only in
// toSlots(), so one frame can be output in either mode.
uint8_t mapValue(uint8_t digit, ValueMode mode)
{
    if (mode == ValueMode::OnOff)
        return digit ? 255 : 0;
    // Values past 9 come only from odd files; treat them as full.
    if (digit >= 9)
        return 255;
    // Adding 4 rounds to the nearest level: 5 gives 1279 / 9 = 142.
    return uint8_t((digit * 255 + 4) / 9);
}

bool ChannelFrame::set(int32_t channel, uint8_t value)
{
    if (channel < 1 || channel > kChannelCount)
        return false;
    m_digits[std::size_t(channel - 1)] = value;
    return channel == kChannelCount;
}

std::size_t ChannelFrame::toSlots(int startAddress, ValueMode mode, SlotBuffer &out) const
{
    const int start = std::clamp(startAddress, kMinStartAddress, kMaxStartAddress);
    const std::size_t count = slotCount(start);
    // Slots before the start address are sent as zero: start 11 clears ten.
    std::fill(out.begin(), out.begin() + start - 1, uint8_t(0));
    for (int c = 0; c < kChannelCount; ++c)
        out[std::size_t(start - 1 + c)] = mapValue(m_digits[std::size_t(c)], mode);
    return count;
}

} // namespace brxnet
