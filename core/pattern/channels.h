// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers every part of playback shares.
#include <cstdint>

namespace rivelta {

// A pattern has 32 channels: the grid's columns, the strip's lamps.
inline constexpr int kChannels = 32;
// Playback sends to the plugin in this slot of the host.
inline constexpr int32_t kOutputSlot = 1;
// A plugin may declare up to this many channels (its count is 8 bits).
inline constexpr int kMaxPluginChannels = 255;

} // namespace rivelta
