// SPDX-License-Identifier: GPL-3.0-or-later
// Digit values to DMX levels, channels to slots, and the end of a frame.
#include "dmx_frame.h"

#include <QtTest>

using namespace brxnet;

// These tests treat the frame as plain memory, with no socket or thread. Channels and slots count
// from 1 while the output buffer counts from 0, so most of the index arithmetic below converts
// between the two.
class TestNetworkFrame : public QObject
{
    Q_OBJECT
private slots:
    void levelOf_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("level");
        const int onoff = int(ValueMode::OnOff), levels = int(ValueMode::Levels);
        QTest::newRow("on/off 0") << onoff << 0 << 0;
        QTest::newRow("on/off 1") << onoff << 1 << 255;
        QTest::newRow("on/off 5") << onoff << 5 << 255;
        QTest::newRow("on/off 9") << onoff << 9 << 255;
        QTest::newRow("on/off 200") << onoff << 200 << 255;
        // v * 255 / 9 rounded: 28.33, 56.67, 85, 113.33, 141.67, 170, 198.33, 226.67, 255
        const int want[] = {0, 28, 57, 85, 113, 142, 170, 198, 227, 255};
        // The wanted values are written out rather than computed here, so a change from rounding
        // to truncation shows up: digit 2 gives 56.67, which must become 57 and not 56.
        for (int v = 0; v <= 9; ++v)
            QTest::addRow("levels %d", v) << levels << v << want[v];
        QTest::newRow("levels past 9 are full") << levels << 10 << 255;
        QTest::newRow("levels 255") << levels << 255 << 255;
    }
    void levelOf()
    {
        QFETCH(int, mode);
        QFETCH(int, digit);
        QFETCH(int, level);
        // The qualified name is needed because this test slot has the same name and would hide the
        // function under test. The digit is narrowed to eight bits, so rows must stay within 0 to
        // 255.
        QCOMPARE(int(brxnet::levelOf(uint8_t(digit), ValueMode(mode))), level);
    }

    void channel32EndsTheFrame()
    {
        ChannelFrame f;
        for (int c = 1; c < 32; ++c)
            QVERIFY(!f.set(c, 1));
        QVERIFY(f.set(32, 1));
    }

    void channelsOutsideOneTo32AreIgnored()
    {
        ChannelFrame f;
        // INT32_MIN is in the list because computing c - 1 before checking the range would
        // overflow on it.
        for (int c : {0, -1, 33, 255, 1000, INT32_MIN})
            QVERIFY(!f.set(c, 9));
        SlotBuffer out;
        out.fill(0xEE);
        const std::size_t n = f.toSlots(1, ValueMode::OnOff, out);
        QCOMPARE(n, std::size_t(32));
        for (std::size_t i = 0; i < n; ++i)
            QCOMPARE(int(out[i]), 0);
    }

    void slotLayout_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::newRow("start 1") << 1 << 32;
        QTest::newRow("start 2") << 2 << 33;
        QTest::newRow("start 100") << 100 << 131;
        QTest::newRow("start 481: channel 32 on slot 512") << 481 << 512;
    }
    void slotLayout()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        ChannelFrame f;
        for (int c = 1; c <= 32; ++c)
            f.set(c, uint8_t(c % 10)); // channel c gets digit c mod 10
        SlotBuffer out;
        out.fill(0xEE); // slots before the start must be cleared, not left over
        QCOMPARE(f.toSlots(start, ValueMode::Levels, out), std::size_t(count));
        for (int s = 1; s < start; ++s)
            QCOMPARE(int(out[std::size_t(s - 1)]), 0);
        // Channel c belongs on slot start + c - 1, which is index start + c - 2. With start 100,
        // channel 1 is at index 99 and channel 32 at index 130, the last of 131 slots.
        for (int c = 1; c <= 32; ++c)
            QCOMPARE(int(out[std::size_t(start + c - 2)]), int(brxnet::levelOf(uint8_t(c % 10), ValueMode::Levels)));
    }

    void aFrameKeepsValuesUntilChanged()
    {
        ChannelFrame f;
        f.set(3, 1);
        f.set(32, 0);
        f.set(32, 0); // a later tick that only ends the frame
        SlotBuffer out{};
        f.toSlots(1, ValueMode::OnOff, out);
        // Index 2 is channel 3. It was set before two frame ends and must still be lit, because
        // ending a frame does not clear it.
        QCOMPARE(int(out[2]), 255);
        f.set(3, 0);
        f.toSlots(1, ValueMode::OnOff, out);
        QCOMPARE(int(out[2]), 0);
    }
};

QTEST_GUILESS_MAIN(TestNetworkFrame)
#include "tst_network_frame.moc"
