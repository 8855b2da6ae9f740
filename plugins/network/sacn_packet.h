// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// sACN (E1.31) data packets: pure byte building, no I/O.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace brxnet::sacn {

inline constexpr uint16_t kPort = 5568;
inline constexpr uint16_t kMinUniverse = 1;
inline constexpr uint16_t kMaxUniverse = 63999;
inline constexpr std::size_t kHeaderSize = 126; // up to and including the START code
inline constexpr std::size_t kMaxSlots = 512;
inline constexpr std::size_t kMaxPacketSize = kHeaderSize + kMaxSlots;
inline constexpr std::size_t kSequenceOffset = 111;
inline constexpr std::size_t kOptionsOffset = 112;
inline constexpr std::size_t kSourceNameSize = 64;
inline constexpr uint8_t kOptionStreamTerminated = 0x40;
inline constexpr uint8_t kDefaultPriority = 100;

using Cid = std::array<uint8_t, 16>;

struct Source
{
    Cid cid{};
    std::string_view name; // UTF-8; cut to 63 bytes so a NUL always follows
    uint8_t priority = kDefaultPriority;
};

// Writes one data packet carrying slots 1..levels.size() into out, which must
// hold at least kHeaderSize + levels.size() bytes (levels.size() <= 512).
// Returns the packet's length.
std::size_t buildDataPacket(std::span<uint8_t> out, const Source &source, uint16_t universe, uint8_t sequence,
                            uint8_t options, std::span<const uint8_t> levels);

// The IPv4 multicast group of a universe, 239.255.hi.lo, in host byte order.
uint32_t multicastGroup(uint16_t universe);

} // namespace brxnet::sacn
