// SPDX-License-Identifier: GPL-3.0-or-later
#include "sacn_packet.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace brxnet::sacn {
namespace {

// Builds an sACN data packet in the caller's buffer at fixed offsets: a zeroed header filled in as
// root, framing and DMP layers, then the levels. Multi-byte fields go through put16 and put32,
// which write the high byte first whatever the host's own order. Nothing is kept between calls, so
// the caller supplies the sequence number each time.
void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void put32(uint8_t *p, uint32_t v)
{
    put16(p, uint16_t(v >> 16));
    put16(p + 2, uint16_t(v));
}

// Each layer's flags+length field counts from itself to the end of the packet.
uint16_t flagsAndLength(std::size_t length)
{
    // The top four bits hold the flags 0x7, the low twelve the length: the root layer of a full
    // packet counts 638 - 16 = 622 bytes and gives 0x726E.
    return uint16_t(0x7000 | (length & 0x0FFF));
}

constexpr char kPacketId[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr uint32_t kRootVectorData = 0x00000004;
constexpr uint32_t kFramingVectorData = 0x00000002;
constexpr uint8_t kDmpVectorSetProperty = 0x02;
constexpr uint8_t kDmpAddressAndDataType = 0xA1;

} // namespace

std::size_t buildDataPacket(std::span<uint8_t> out, const Source &source, uint16_t universe, uint8_t sequence,
                            uint8_t options, std::span<const uint8_t> levels)
{
    // Levels past 512 are dropped, and short data is not padded: 100 levels make a packet of 226
    // bytes.
    const std::size_t n = std::min(levels.size(), kMaxSlots);
    const std::size_t length = kHeaderSize + n;
    assert(out.size() >= length);
    uint8_t *p = out.data();
    // This also supplies the zero bytes that follow a short source name.
    std::memset(p, 0, kHeaderSize);

    // Root layer
    put16(p + 0, 0x0010); // preamble size
    put16(p + 2, 0x0000); // postamble size
    std::memcpy(p + 4, kPacketId, sizeof kPacketId);
    put16(p + 16, flagsAndLength(length - 16));
    put32(p + 18, kRootVectorData);
    std::memcpy(p + 22, source.cid.data(), source.cid.size());

    // Framing layer
    put16(p + 38, flagsAndLength(length - 38));
    put32(p + 40, kFramingVectorData);
    const std::size_t nameLen = std::min(source.name.size(), kSourceNameSize - 1);
    std::memcpy(p + 44, source.name.data(), nameLen);
    p[108] = source.priority;
    put16(p + 109, 0); // no synchronization universe
    p[kSequenceOffset] = sequence;
    p[kOptionsOffset] = options;
    put16(p + 113, universe);

    // DMP layer
    put16(p + 115, flagsAndLength(length - 115));
    p[117] = kDmpVectorSetProperty;
    p[118] = kDmpAddressAndDataType;
    put16(p + 119, 0x0000);          // first property address
    put16(p + 121, 0x0001);          // address increment
    put16(p + 123, uint16_t(n + 1)); // property count: START code + levels
    p[125] = 0x00;                   // START code: dimmer data
    if (n)
        std::memcpy(p + kHeaderSize, levels.data(), n);
    return length;
}

uint32_t multicastGroup(uint16_t universe)
{
    // Universe 258 is 0x0102 and gives 239.255.1.2.
    return (239u << 24) | (255u << 16) | (uint32_t(universe >> 8) << 8) | (universe & 0xFFu);
}

} // namespace brxnet::sacn
