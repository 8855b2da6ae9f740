// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's 32 channels as DMX slots: how a digit value becomes a level,
// where the channels sit in the universe, and where one tick's frame ends.
#include <array>
#include <cstddef>
#include <cstdint>

namespace brxola {

inline constexpr int kChannelCount = 32;
inline constexpr int kMinStartAddress = 1;
inline constexpr int kMaxStartAddress = 512 - kChannelCount + 1; // 481: channel 32 on slot 512
inline constexpr std::size_t kUniverseSlots = 512;

enum class ValueMode {
    OnOff,  // 0 -> 0, any other digit -> 255: patterns drawn in the editor light fully
    Levels, // digit v -> v * 255 / 9 rounded: 0..9 as dimming levels
};

uint8_t levelOf(uint8_t digit, ValueMode mode);

// Slots 1..size of one universe; what olad is handed.
struct SlotFrame {
    std::array<uint8_t, kUniverseSlots> values{};
    std::size_t size = 0;

    bool operator==(const SlotFrame &other) const;
};

// Slots 1..start+31 with nothing lit: what switches this layout off.
SlotFrame darkFrame(int startAddress);

// The digit values of the current tick, as BRX_datain delivers them.
class ChannelDigits {
public:
    // Stores one channel (1..32; others are ignored). True when the call
    // ends a frame: the host sends channel 32 last in every tick.
    bool set(int32_t channel, uint8_t value);

    // Slots 1..start+31: zero before the start address, the channels' levels
    // from it. A start address out of range is clamped.
    void toSlots(int startAddress, ValueMode mode, SlotFrame &out) const;

private:
    std::array<uint8_t, kChannelCount> m_digits{};
};

} // namespace brxola
