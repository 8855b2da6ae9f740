// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's 32 channels in the universe it sends: the layout both shipped
// DMX plugins share, under this plugin's names.
#include "channel_layout.h"

namespace brxnet {

using brxplugin::kChannelCount;
using brxplugin::kMaxStartAddress;
using brxplugin::kMinStartAddress;
using brxplugin::levelOf;
using brxplugin::SlotBuffer;
using brxplugin::slotCount;
using brxplugin::ValueMode;
inline constexpr std::size_t kMaxSlots = brxplugin::kUniverseSlots;

// The digit values of the current tick, as BRX_datain delivers them.
using ChannelFrame = brxplugin::ChannelDigits;

} // namespace brxnet
