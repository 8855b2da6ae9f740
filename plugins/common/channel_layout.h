// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 32 channels of a plugin that drives one DMX universe: how a digit
// value becomes a level, where the channels sit in the universe's 512 slots,
// and where one tick's frame ends.
#include <array>
#include <cstddef>
#include <cstdint>

namespace brxplugin {

inline constexpr int kChannelCount = 32;
inline constexpr int kMinStartAddress = 1;
inline constexpr int kMaxStartAddress = 512 - kChannelCount + 1; // 481: channel 32 on slot 512
inline constexpr std::size_t kUniverseSlots = 512;

enum class ValueMode {
    OnOff,  // 0 -> 0, any other digit -> 255: patterns drawn in the editor light fully
    Levels, // digit v -> v * 255 / 9 rounded: 0..9 as dimming levels
};

uint8_t levelOf(uint8_t digit, ValueMode mode);

// Slots needed so the last channel lands: start + 31.
inline std::size_t slotCount(int startAddress)
{
    return std::size_t(startAddress) + kChannelCount - 1;
}

// Slots 1..512 of one universe.
using SlotBuffer = std::array<uint8_t, kUniverseSlots>;

// The digit values of the current tick, as BRX_datain delivers them.
class ChannelDigits
{
public:
    // Stores one channel (1..32; others are ignored). True when the call
    // ends a frame: the host sends channel 32 last in every tick.
    bool set(int32_t channel, uint8_t value);

    // Writes slots 1..slotCount(start) into out: zero before the start
    // address, the channels' levels from it. A start address out of range is
    // clamped. Returns the slot count.
    std::size_t toSlots(int startAddress, ValueMode mode, SlotBuffer &out) const;

private:
    std::array<uint8_t, kChannelCount> m_digits{};
};

} // namespace brxplugin
