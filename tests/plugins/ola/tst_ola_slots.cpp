// SPDX-License-Identifier: GPL-3.0-or-later
// Digits to DMX levels, the start address, and the frame boundary.
#include "channel_slots.h"

#include <QtTest>

using namespace brxola;

// The path from a played digit to a DMX frame is checked in steps. ChannelDigits collects 32
// digits and reports the end of a frame when channel 32 is set; levelOf turns one digit into a
// byte; fillSlotFrame writes those bytes from the start address on and zeroes the slots before it.
// A frame's size ends at channel 32's slot, and comparison looks no further than that.
class TestOlaSlots : public QObject
{
    Q_OBJECT
private slots:
    void levels_data()
    {
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("onOff");
        QTest::addColumn<int>("levels");
        QTest::newRow("0") << 0 << 0 << 0;
        // A level is digit * 255 / 9, rounded to nearest: 28.33 gives 28 here, 4 gives 113.33 and
        // so 113, 5 gives 141.67 and so 142.
        QTest::newRow("1") << 1 << 255 << 28;
        QTest::newRow("4 rounds down") << 4 << 255 << 113;
        QTest::newRow("5 rounds up") << 5 << 255 << 142;
        QTest::newRow("9") << 9 << 255 << 255;
        // 200 survives the cast to uint8_t, so levelOf itself has to limit it; scaled as it is, it
        // would give about 5667, far past a byte.
        QTest::newRow("past 9 from an odd file") << 200 << 255 << 255;
    }
    void levels()
    {
        QFETCH(int, digit);
        QFETCH(int, onOff);
        QFETCH(int, levels);
        QCOMPARE(int(levelOf(uint8_t(digit), ValueMode::OnOff)), onOff);
        QCOMPARE(int(levelOf(uint8_t(digit), ValueMode::Levels)), levels);
    }

    void channel32EndsTheFrameAndOthersAreIgnored()
    {
        ChannelDigits d;
        for (int c = 1; c < 32; ++c)
            QVERIFY(!d.set(c, 1));
        QVERIFY(d.set(32, 1));
        QVERIFY(!d.set(0, 7));
        QVERIFY(!d.set(33, 7));
        QVERIFY(!d.set(-1, 7));
        SlotFrame f;
        fillSlotFrame(d, 1, ValueMode::Levels, f);
        QCOMPARE(f.size, std::size_t(32));
        // A stray 7 would show up as 198 instead of 28.
        for (std::size_t i = 0; i < 32; ++i)
            QCOMPARE(int(f.values[i]), 28); // channels out of range wrote nothing
    }

    void startAddress_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("firstSlot"); // where channel 1 lands, 1-based
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("481: channel 32 on slot 512") << 481 << 481;
        QTest::newRow("0 is clamped to 1") << 0 << 1;
        QTest::newRow("482 is clamped to 481") << 482 << 481;
    }
    void startAddress()
    {
        QFETCH(int, start);
        QFETCH(int, firstSlot);
        ChannelDigits d;
        d.set(1, 1);
        d.set(32, 1);
        SlotFrame f;
        f.values.fill(77); // leftovers before the start must be cleared
        fillSlotFrame(d, start, ValueMode::OnOff, f);
        // Channel 32 lies 31 slots after channel 1, so start 100 gives a size of 131.
        QCOMPARE(f.size, std::size_t(firstSlot + 31));
        for (int s = 1; s < firstSlot; ++s)
            QCOMPARE(int(f.values[s - 1]), 0);
        QCOMPARE(int(f.values[firstSlot - 1]), 255);
        // Channel 2 was never set, so its slot must be 0 and not the leftover 77.
        QCOMPARE(int(f.values[firstSlot]), 0);
        QCOMPARE(int(f.values[firstSlot + 30]), 255);
        // The dark frame must reach as far as the lit one, with the same clamping, or the last
        // channels would not be switched off.
        QCOMPARE(darkFrame(start).size, f.size);
    }

    void framesCompareOnlyTheirSlots()
    {
        SlotFrame a, b;
        a.size = b.size = 32;
        a.values[100] = 9; // past the size: not part of the frame
        QVERIFY(a == b);
        b.values[31] = 1;
        QVERIFY(!(a == b));
        b.values[31] = 0;
        // The bytes are equal again, so only the size can make the frames differ.
        b.size = 33;
        QVERIFY(!(a == b));
    }
};

QTEST_APPLESS_MAIN(TestOlaSlots)
#include "tst_ola_slots.moc"
