// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Art-Net 4 ArtDmx packets: pure byte building, no I/O.
#include <cstddef>
#include <cstdint>
#include <span>

namespace brxnet::artnet {

inline constexpr uint16_t kPort = 6454;
inline constexpr uint16_t kMaxPortAddress = 32767; // 15 bits, counted from 0
inline constexpr std::size_t kHeaderSize = 18;
inline constexpr std::size_t kMaxSlots = 512;
inline constexpr std::size_t kMaxPacketSize = kHeaderSize + kMaxSlots;
inline constexpr std::size_t kSequenceOffset = 12;
inline constexpr uint16_t kOpDmx = 0x5000;
inline constexpr uint16_t kProtocolVersion = 14;

// Writes one ArtDmx packet carrying slots 1..levels.size() into out, which
// must hold kMaxPacketSize bytes. The data length is padded with zero slots
// to an even number of at least 2, as receivers require. Returns the
// packet's length.
std::size_t buildDmxPacket(std::span<uint8_t> out, uint16_t portAddress, uint8_t sequence,
                           std::span<const uint8_t> levels);

// The sequence after s: 1 to 255 and round again; 0 would tell the receiver
// to stop reordering, so it is never used.
inline uint8_t nextSequence(uint8_t s)
{
    return s == 255 ? 1 : uint8_t(s + 1);
}

} // namespace brxnet::artnet
