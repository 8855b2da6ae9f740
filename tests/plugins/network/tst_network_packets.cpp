// SPDX-License-Identifier: GPL-3.0-or-later
// sACN and Art-Net packets against the published layouts, byte by byte. The
// expectations are written out from the layout tables, not from the builder.
#include "artnet_packet.h"
#include "sacn_packet.h"

#include <QtTest>
#include <array>

using namespace brxnet;

namespace {

// Goes through hex text: 33 becomes "21", is padded to "0021" and decoded to 00 21. Without the
// padding a small value would give one byte instead of two. The mask keeps the text to four digits
// at most.
QByteArray be16(int v)
{
    return QByteArray::fromHex(QByteArray::number(v & 0xFFFF, 16).rightJustified(4, '0'));
}

// Slot i holds (7i + 3) mod 256: 3, 10, 17 and so on; slot 36 gives 255 and slot 37 wraps to 6. As
// 7 is odd, a value comes back only after 256 slots, so a dropped or shifted slot shows up in the
// comparison.
QByteArray slotBytes(int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s.append(char((i * 7 + 3) & 0xFF));
    return s;
}

// Sixteen different bytes, A0 to AF, so a changed order would show. sacnDataPacket() spells the
// same bytes out as hex; change both together.
sacn::Cid testCid()
{
    sacn::Cid c;
    for (int i = 0; i < 16; ++i)
        c[std::size_t(i)] = uint8_t(0xA0 + i);
    return c;
}

} // namespace

// Qt Test calls the slot named X_data first, then runs X once for each row it added. QFETCH finds
// a column by its name, so names and types must match in both.
class TestNetworkPackets : public QObject
{
    Q_OBJECT
private slots:
    void sacnDataPacket_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("universe");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<int>("options");
        QTest::addColumn<QByteArray>("flags"); // the three flags+length fields
        // Each field has 7 in its top four bits and, in the other twelve, the byte count from that
        // field to the end of the packet. 32 slots make 158 bytes and the fields sit at offsets
        // 16, 38 and 115, so the lengths are 142, 120 and 43: 708E, 7078, 702B.
        QTest::newRow("32 slots, universe 1") << 32 << 1 << 0 << 0 << QByteArray::fromHex("708E7078702B");
        // 638 bytes give lengths 622, 600 and 523, which need more than eight bits, so this row
        // also checks the low half of each field's first byte.
        QTest::newRow("full universe") << 512 << 63999 << 255 << 0 << QByteArray::fromHex("726E7258720B");
        // The two bytes of universe 0x1234 differ, so a swapped byte order is caught here.
        QTest::newRow("stream terminated") << 63 << 0x1234 << 7 << 0x40 << QByteArray::fromHex("70AD7097704A");
        QTest::newRow("no slots") << 0 << 2 << 1 << 0 << QByteArray::fromHex("706E7058700B");
    }
    void sacnDataPacket()
    {
        QFETCH(int, count);
        QFETCH(int, universe);
        QFETCH(int, sequence);
        QFETCH(int, options);
        QFETCH(QByteArray, flags);

        const QByteArray data = slotBytes(count);
        std::array<uint8_t, sacn::kMaxPacketSize> out{};
        const sacn::Source source{testCid(), "Rivelta", 100};
        const std::size_t len =
            sacn::buildDataPacket(out, source, uint16_t(universe), uint8_t(sequence), uint8_t(options),
                                  {reinterpret_cast<const uint8_t *>(data.constData()), std::size_t(count)});
        const QByteArray got(reinterpret_cast<const char *>(out.data()), qsizetype(len));

        QByteArray want;
        want += QByteArray::fromHex("00100000");                         // preamble, postamble
        // The explicit length keeps the three NULs; without it the string would end after nine
        // characters.
        want += QByteArray("ASC-E1.17\0\0\0", 12);                       // packet identifier
        want += flags.mid(0, 2);                                         // root flags+length
        want += QByteArray::fromHex("00000004");                         // root vector: data
        want += QByteArray::fromHex("A0A1A2A3A4A5A6A7A8A9AAABACADAEAF"); // CID
        want += flags.mid(2, 2);                                         // framing flags+length
        want += QByteArray::fromHex("00000002");                         // framing vector: data
        want += QByteArray("Rivelta").leftJustified(64, '\0');           // source name
        want += char(100);                                               // priority
        want += QByteArray::fromHex("0000");                             // sync address
        want += char(sequence);
        want += char(options);
        want += be16(universe);
        want += flags.mid(4, 2);                     // DMP flags+length
        want += QByteArray::fromHex("02A100000001"); // vector, type, first, increment
        want += be16(count + 1);                     // property count: START code + slots
        want += char(0);                             // START code
        want += data;
        // 126 is the offset of the first slot: the DMP part starts at 115 and has 2 + 6 + 2 bytes
        // and the START code before the slots. A wrong size stops the test before the contents are
        // compared.
        QCOMPARE(got.size(), 126 + count);
        QCOMPARE(got.toHex(), want.toHex());
    }

    void sacnSourceNameIsCutToLeaveItsNul()
    {
        const std::string longName(100, 'x');
        std::array<uint8_t, sacn::kMaxPacketSize> out{};
        sacn::buildDataPacket(out, sacn::Source{testCid(), longName, 100}, 1, 0, 0, {});
        // The name field starts at offset 44 (framing part at 38, then 2 + 4 bytes) and is 64
        // bytes long. Index 62 is thus the last letter, 63 the closing NUL, and 108 the first byte
        // after the field.
        QCOMPARE(out[44 + 62], uint8_t('x'));
        QCOMPARE(out[44 + 63], uint8_t(0));
        QCOMPARE(out[108], uint8_t(100)); // the priority after it is intact
    }

    void sacnMulticastGroup_data()
    {
        QTest::addColumn<int>("universe");
        QTest::addColumn<QString>("group");
        QTest::newRow("1") << 1 << "239.255.0.1";
        QTest::newRow("255") << 255 << "239.255.0.255";
        // 255 and 256 sit on either side of the carry from the last byte into the third. For 63999
        // the split is 249 * 256 + 255.
        QTest::newRow("256") << 256 << "239.255.1.0";
        QTest::newRow("63999") << 63999 << "239.255.249.255";
    }
    void sacnMulticastGroup()
    {
        QFETCH(int, universe);
        QFETCH(QString, group);
        const uint32_t g = sacn::multicastGroup(uint16_t(universe));
        QCOMPARE(QString("%1.%2.%3.%4").arg(g >> 24).arg((g >> 16) & 255).arg((g >> 8) & 255).arg(g & 255), group);
    }

    void artDmxPacket_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("portAddress");
        QTest::addColumn<QByteArray>("addressBytes"); // SubUni, Net
        QTest::addColumn<int>("length");
        QTest::newRow("32 slots, Port-Address 0") << 32 << 0 << QByteArray::fromHex("0000") << 32;
        // The length is rounded up to an even number, at least 2: 33 becomes 34, and 0 still
        // becomes 2. The address goes low byte first, so 0x1234 is 34 12.
        QTest::newRow("odd count is padded") << 33 << 0x1234 << QByteArray::fromHex("3412") << 34;
        QTest::newRow("one slot gives two") << 1 << 15 << QByteArray::fromHex("0F00") << 2;
        QTest::newRow("no slots gives two") << 0 << 16 << QByteArray::fromHex("1000") << 2;
        QTest::newRow("full, highest Port-Address") << 512 << 32767 << QByteArray::fromHex("FF7F") << 512;
    }
    void artDmxPacket()
    {
        QFETCH(int, count);
        QFETCH(int, portAddress);
        QFETCH(QByteArray, addressBytes);
        QFETCH(int, length);

        const QByteArray data = slotBytes(count);
        std::array<uint8_t, artnet::kMaxPacketSize> out;
        out.fill(0xEE); // padding must be written, not left over
        const std::size_t len = artnet::buildDmxPacket(
            out, uint16_t(portAddress), 42, {reinterpret_cast<const uint8_t *>(data.constData()), std::size_t(count)});
        const QByteArray got(reinterpret_cast<const char *>(out.data()), qsizetype(len));

        QByteArray want("Art-Net\0", 8);
        want += QByteArray::fromHex("0050"); // OpDmx, little-endian
        want += QByteArray::fromHex("000E"); // protocol 14, big-endian
        want += char(42);                    // sequence
        want += char(0);                     // physical
        want += addressBytes;
        // High byte first, unlike the address before it, and the padded count rather than the
        // given one: 33 slots send 00 22.
        want += be16(length);
        want += data;
        want += QByteArray(length - count, '\0');
        // 18 is the header: 8 + 2 + 2 + 1 + 1 + 2 + 2 bytes.
        QCOMPARE(got.size(), 18 + length);
        QCOMPARE(got.toHex(), want.toHex());
    }

    void artnetSequenceSkipsZero()
    {
        QCOMPARE(artnet::nextSequence(1), uint8_t(2));
        QCOMPARE(artnet::nextSequence(254), uint8_t(255));
        // 255 wraps to 1, since in Art-Net a sequence of 0 tells the receiver that sequencing is
        // off.
        QCOMPARE(artnet::nextSequence(255), uint8_t(1));
    }
};

QTEST_GUILESS_MAIN(TestNetworkPackets)
#include "tst_network_packets.moc"
