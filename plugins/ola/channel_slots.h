// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's 32 channels as the slots olad is handed: the layout both
// shipped DMX plugins share, under this plugin's names, and the frame of
// slots that goes to olad.
#include "channel_layout.h"

#include <cstddef>

namespace brxola {

using brxplugin::ChannelDigits;
using brxplugin::kChannelCount;
using brxplugin::kMaxStartAddress;
using brxplugin::kMinStartAddress;
using brxplugin::kUniverseSlots;
using brxplugin::levelOf;
using brxplugin::ValueMode;

// Slots 1..size of one universe; what olad is handed.
struct SlotFrame
{
    brxplugin::SlotBuffer values{};
    std::size_t size = 0;

    bool operator==(const SlotFrame &other) const;
};

// Slots 1..start+31 with nothing lit: what switches this layout off.
SlotFrame darkFrame(int startAddress);

// Slots 1..start+31 of the digits: zero before the start address, the
// channels' levels from it. A start address out of range is clamped.
void fillSlotFrame(const ChannelDigits &digits, int startAddress, ValueMode mode, SlotFrame &out);

} // namespace brxola
