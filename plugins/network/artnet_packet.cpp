// SPDX-License-Identifier: GPL-3.0-or-later
#include "artnet_packet.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace brxnet::artnet {

// Lays out one packet in the caller's buffer: an 18-byte header, the levels, then zero padding. It
// keeps no state, so the caller supplies the sequence number.
std::size_t buildDmxPacket(std::span<uint8_t> out, uint16_t portAddress, uint8_t sequence,
                           std::span<const uint8_t> levels)
{
    const std::size_t n = std::min(levels.size(), kMaxSlots);
    // Rounds up to even, with a floor of 2: 5 levels give 6, none give 2, and 512 stay 512, so
    // kMaxPacketSize is never exceeded.
    const std::size_t dataLength = std::max<std::size_t>(2, (n + 1) & ~std::size_t(1));
    const std::size_t length = kHeaderSize + dataLength;
    assert(out.size() >= length);
    uint8_t *p = out.data();

    std::memcpy(p, "Art-Net", 8);  // with its NUL
    p[8] = uint8_t(kOpDmx & 0xFF); // OpCode is little-endian
    p[9] = uint8_t(kOpDmx >> 8);
    p[10] = uint8_t(kProtocolVersion >> 8); // ProtVer is big-endian
    p[11] = uint8_t(kProtocolVersion & 0xFF);
    p[kSequenceOffset] = sequence;
    p[13] = 0;                                  // Physical: informational only
    p[14] = uint8_t(portAddress & 0xFF);        // SubUni: Sub-Net << 4 | Universe
    p[15] = uint8_t((portAddress >> 8) & 0x7F); // Net
    p[16] = uint8_t(dataLength >> 8);           // Length is big-endian
    p[17] = uint8_t(dataLength & 0xFF);
    // An empty span may have a null pointer, which memcpy must not get.
    if (n)
        std::memcpy(p + kHeaderSize, levels.data(), n);
    std::memset(p + kHeaderSize + n, 0, dataLength - n);
    return length;
}

} // namespace brxnet::artnet
