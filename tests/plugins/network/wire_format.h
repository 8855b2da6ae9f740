// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading received packets back by the published layouts, for the tests.
#include <QByteArray>
#include <QString>

namespace wire {

// The cast stops sign extension: byte 0xFF reads as 255, not -1. No length is checked here or in
// sacn() and artdmx(), so run the matching layout check on a packet first.
inline int u8(const QByteArray &b, int at)
{
    return uint8_t(b.at(at));
}
inline int be16(const QByteArray &b, int at)
{
    return (u8(b, at) << 8) | u8(b, at + 1);
}

// Empty when the fixed parts of an sACN data packet are right for its size.
inline QString sacnLayoutProblem(const QByteArray &p)
{
    // n is the number of slots after the START code. Checking it first makes the fixed offsets
    // below valid to read.
    const int n = int(p.size()) - 126;
    if (n < 0 || n > 512)
        return QString("bad size %1").arg(p.size());
    // The length is given because the identifier ends in zero bytes, where a plain C string would
    // stop.
    if (p.left(16) != QByteArray::fromHex("00100000") + QByteArray("ASC-E1.17\0\0\0", 12))
        return "bad preamble or identifier";
    // Each length runs from its own offset to the end of the packet. With n = 33 the packet has
    // 159 bytes, and 159 - 16 = 143 = 110 + 33.
    if (be16(p, 16) != (0x7000 | (110 + n)) || be16(p, 38) != (0x7000 | (88 + n))
        || be16(p, 115) != (0x7000 | (11 + n)))
        return "bad flags+length";
    if (p.mid(18, 4) != QByteArray::fromHex("00000004") || p.mid(40, 4) != QByteArray::fromHex("00000002"))
        return "bad vectors";
    if (p.mid(117, 6) != QByteArray::fromHex("02A100000001") || be16(p, 123) != n + 1 || u8(p, 125) != 0)
        return "bad DMP layer";
    if (be16(p, 109) != 0)
        return "sync address set";
    return {};
}

struct Sacn
{
    QByteArray cid;
    QByteArray sourceName;
    int priority, sequence, options, universe;
    QByteArray levels; // slots 1..n
};
inline Sacn sacn(const QByteArray &p)
{
    return {p.mid(22, 16), p.mid(44, 64).split('\0').first(), u8(p, 108), u8(p, 111), u8(p, 112), be16(p, 113),
            p.mid(126)};
}

inline QString artnetLayoutProblem(const QByteArray &p)
{
    if (p.size() < 20 || p.left(12) != QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0050000E"))
        return "bad header";
    const int length = be16(p, 16);
    if (length < 2 || length > 512 || length % 2 || p.size() != 18 + length)
        return QString("bad length %1").arg(length);
    return {};
}

struct ArtDmx
{
    int sequence, portAddress;
    QByteArray levels;
};
// The port address is sent low byte first, so be16 would swap it: bytes 0x23 0x01 give 0x0123.
inline ArtDmx artdmx(const QByteArray &p)
{
    return {u8(p, 12), (u8(p, 15) << 8) | u8(p, 14), p.mid(18)};
}

} // namespace wire
