// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_slots.h"

#include <algorithm>
#include <cstring>

namespace brxola {

// Makes the frames handed to olad, which end at the last channel's slot. Comparison looks at the
// size and the used slots only, so leftovers past size do not count.
bool SlotFrame::operator==(const SlotFrame &other) const
{
    return size == other.size && std::memcmp(values.data(), other.values.data(), size) == 0;
}

SlotFrame darkFrame(int startAddress)
{
    // The values start zeroed, so only the size needs setting.
    SlotFrame f;
    f.size = brxplugin::slotCount(std::clamp(startAddress, kMinStartAddress, kMaxStartAddress));
    return f;
}

void fillSlotFrame(const ChannelDigits &digits, int startAddress, ValueMode mode, SlotFrame &out)
{
    out.size = digits.toSlots(startAddress, mode, out.values);
}

} // namespace brxola
