// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_slots.h"

#include <algorithm>
#include <cstring>

namespace brxola {
namespace {
int clampStart(int startAddress) { return std::clamp(startAddress, kMinStartAddress, kMaxStartAddress); }
} // namespace

uint8_t levelOf(uint8_t digit, ValueMode mode)
{
    if (mode == ValueMode::OnOff)
        return digit ? 255 : 0;
    if (digit >= 9) // past 9 only from odd files: full
        return 255;
    return uint8_t((digit * 255 + 4) / 9);
}

bool SlotFrame::operator==(const SlotFrame &other) const
{
    return size == other.size && std::memcmp(values.data(), other.values.data(), size) == 0;
}

SlotFrame darkFrame(int startAddress)
{
    SlotFrame f;
    f.size = std::size_t(clampStart(startAddress) + kChannelCount - 1);
    return f;
}

bool ChannelDigits::set(int32_t channel, uint8_t value)
{
    if (channel < 1 || channel > kChannelCount)
        return false;
    m_digits[std::size_t(channel - 1)] = value;
    return channel == kChannelCount;
}

void ChannelDigits::toSlots(int startAddress, ValueMode mode, SlotFrame &out) const
{
    const int start = clampStart(startAddress);
    out.size = std::size_t(start + kChannelCount - 1);
    std::fill(out.values.begin(), out.values.begin() + start - 1, uint8_t(0));
    for (int c = 0; c < kChannelCount; ++c)
        out.values[std::size_t(start - 1 + c)] = levelOf(m_digits[std::size_t(c)], mode);
}

} // namespace brxola
