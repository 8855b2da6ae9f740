// SPDX-License-Identifier: GPL-3.0-or-later
// The frame logic of both rig modes against the simulated port.
#include "simulated_port.h"
#include "rig_frame.h"

#include <QTest>

#include <vector>

using namespace brxparport;
using Op = parport::SimulatedPort::Op;
using Log = std::vector<parport::SimulatedPort::Entry>;

Q_DECLARE_METATYPE(Log)

namespace {

// One host tick: channels 1 to 32 twice, as the host sends them to a plugin
// that declared 32 channels. values[i] is channel i + 1.
void tick(RigFrame &frame, parport::Port &port, const std::vector<uint8_t> &values)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t ch = 1; ch <= kChannels; ++ch) {
            const uint8_t v = ch <= int32_t(values.size()) ? values[size_t(ch - 1)] : 0;
            if (frame.setChannel(ch, v))
                frame.flush(port);
        }
    }
}

// Channel values with one lamp per listed channel.
std::vector<uint8_t> lit(std::initializer_list<int> channels, uint8_t value = 1)
{
    std::vector<uint8_t> v(kChannels, 0);
    for (int c : channels)
        v[size_t(c - 1)] = value;
    return v;
}

// The register operations of latching `data` into bank b, with the control
// register reading `control` before the pulse.
Log latchOps(uint8_t data, int b, uint8_t control)
{
    const uint8_t m = uint8_t(1u << b);
    return {{Op::WriteData, data},
            {Op::ReadControl, control},
            {Op::WriteControl, uint8_t(control & ~m)},
            {Op::ReadControl, uint8_t(control & ~m)},
            {Op::WriteControl, uint8_t(control | m)}};
}

Log concat(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

class TestParportFrame : public QObject
{
    Q_OBJECT
private slots:
    void triacFrame_data();
    void triacFrame();
    void triacUnchangedFrameWritesNothing();
    void triacIgnoresChannelsPastEight();
    void marlexFirstFrameLatchesEveryBankInOrder();
    void marlexWritesOnlyChangedBanks_data();
    void marlexWritesOnlyChangedBanks();
    void marlexUnchangedFrameWritesNothing();
    void pulseKeepsOtherControlBits_data();
    void pulseKeepsOtherControlBits();
    void doublePassGivesOneHardwareFrame();
    void channelsOutsideTheRigAreIgnored();
    void switchOffClearsEverything_data();
    void switchOffClearsEverything();
    void modeChangeRewritesEverything();
    void prepareRestsTheLatchClocks_data();
    void prepareRestsTheLatchClocks();
    void prepareLeavesEveryBankDark_data();
    void prepareLeavesEveryBankDark();
};

void TestParportFrame::triacFrame_data()
{
    QTest::addColumn<std::vector<uint8_t>>("values");
    QTest::addColumn<uint8_t>("data");
    QTest::newRow("all dark") << lit({}) << uint8_t(0x00);
    QTest::newRow("channel 1 is bit 0") << lit({1}) << uint8_t(0x01);
    QTest::newRow("channel 8 is bit 7") << lit({8}) << uint8_t(0x80);
    QTest::newRow("mixed") << lit({2, 4, 5, 7}) << uint8_t(0x5A);
    // Digit values from a file: anything but 0 is on.
    QTest::newRow("value 9 is on") << lit({1, 8}, 9) << uint8_t(0x81);
    QTest::newRow("all eight") << lit({1, 2, 3, 4, 5, 6, 7, 8}) << uint8_t(0xFF);
}

void TestParportFrame::triacFrame()
{
    QFETCH(std::vector<uint8_t>, values);
    QFETCH(uint8_t, data);
    RigFrame frame(RigMode::Triac);
    parport::SimulatedPort port;
    tick(frame, port, values);
    // The first frame writes even an all-dark byte: the port may hold anything.
    QCOMPARE(port.log(), (Log{{Op::WriteData, data}}));
}

void TestParportFrame::triacUnchangedFrameWritesNothing()
{
    RigFrame frame(RigMode::Triac);
    parport::SimulatedPort port;
    tick(frame, port, lit({3}));
    port.clearLog();
    tick(frame, port, lit({3}));
    QCOMPARE(port.count(), size_t(0));
    tick(frame, port, lit({3, 4}));
    QCOMPARE(port.log(), (Log{{Op::WriteData, 0x0C}}));
}

void TestParportFrame::triacIgnoresChannelsPastEight()
{
    RigFrame frame(RigMode::Triac);
    parport::SimulatedPort port;
    tick(frame, port, lit({1}));
    port.clearLog();
    // Channels 9 to 32 change, 1 to 8 do not: a TRIAC rig has nothing to write.
    tick(frame, port, lit({1, 9, 17, 32}));
    QCOMPARE(port.count(), size_t(0));
    QCOMPARE(port.control(), uint8_t(0x0F)); // never pulsed
}

void TestParportFrame::marlexFirstFrameLatchesEveryBankInOrder()
{
    RigFrame frame(RigMode::Marlex);
    parport::SimulatedPort port(0x0F);
    tick(frame, port, lit({1, 10, 19, 28, 32}));
    QCOMPARE(
        port.log(),
        concat({latchOps(0x01, 0, 0x0F), latchOps(0x02, 1, 0x0F), latchOps(0x04, 2, 0x0F), latchOps(0x88, 3, 0x0F)}));
    QCOMPARE(port.latch(0), uint8_t(0x01));
    QCOMPARE(port.latch(3), uint8_t(0x88));
}

void TestParportFrame::marlexWritesOnlyChangedBanks_data()
{
    QTest::addColumn<std::vector<uint8_t>>("next");
    QTest::addColumn<Log>("expected");
    // Starting from lamps 1, 9, 17 and 25 lit.
    QTest::newRow("bank 0 only") << lit({2, 9, 17, 25}) << latchOps(0x02, 0, 0x0F);
    QTest::newRow("bank 3 only") << lit({1, 9, 17, 25, 32}) << latchOps(0x81, 3, 0x0F);
    QTest::newRow("banks 1 and 2") << lit({1, 17, 25, 18})
                                   << concat({latchOps(0x00, 1, 0x0F), latchOps(0x03, 2, 0x0F)});
    QTest::newRow("all banks dark") << lit(
        {}) << concat({latchOps(0, 0, 0x0F), latchOps(0, 1, 0x0F), latchOps(0, 2, 0x0F), latchOps(0, 3, 0x0F)});
}

void TestParportFrame::marlexWritesOnlyChangedBanks()
{
    QFETCH(std::vector<uint8_t>, next);
    QFETCH(Log, expected);
    RigFrame frame(RigMode::Marlex);
    parport::SimulatedPort port(0x0F);
    tick(frame, port, lit({1, 9, 17, 25}));
    port.clearLog();
    tick(frame, port, next);
    QCOMPARE(port.log(), expected);
    for (int b = 0; b < kBanks; ++b)
        QCOMPARE(port.latch(b), frame.bank(b));
}

void TestParportFrame::marlexUnchangedFrameWritesNothing()
{
    RigFrame frame(RigMode::Marlex);
    parport::SimulatedPort port;
    tick(frame, port, lit({5, 30}));
    port.clearLog();
    // A different non-zero value is still "on": nothing changed for the rig.
    tick(frame, port, lit({5, 30}, 7));
    QCOMPARE(port.count(), size_t(0));
}

void TestParportFrame::pulseKeepsOtherControlBits_data()
{
    QTest::addColumn<uint8_t>("control");
    QTest::addColumn<int>("bit");
    QTest::addColumn<uint8_t>("low");
    QTest::addColumn<uint8_t>("high");
    // As the diagnostic tool pulses: clear, wait, set, each after a read-back.
    QTest::newRow("bit 2 from 0") << uint8_t(0x00) << 2 << uint8_t(0x00) << uint8_t(0x04);
    QTest::newRow("bit 2 from 4") << uint8_t(0x04) << 2 << uint8_t(0x00) << uint8_t(0x04);
    QTest::newRow("bit 2 from 15") << uint8_t(0x0F) << 2 << uint8_t(0x0B) << uint8_t(0x0F);
    QTest::newRow("bit 0 from 10") << uint8_t(0x0A) << 0 << uint8_t(0x0A) << uint8_t(0x0B);
    QTest::newRow("bit 3 from 7") << uint8_t(0x07) << 3 << uint8_t(0x07) << uint8_t(0x0F);
}

void TestParportFrame::pulseKeepsOtherControlBits()
{
    QFETCH(uint8_t, control);
    QFETCH(int, bit);
    QFETCH(uint8_t, low);
    QFETCH(uint8_t, high);
    parport::SimulatedPort port(control);
    pulseControlBit(port, bit, 100);
    QCOMPARE(
        port.log(),
        (Log{{Op::ReadControl, control}, {Op::WriteControl, low}, {Op::ReadControl, low}, {Op::WriteControl, high}}));
}

void TestParportFrame::doublePassGivesOneHardwareFrame()
{
    RigFrame frame(RigMode::Marlex);
    parport::SimulatedPort port;
    tick(frame, port, lit({}));
    port.clearLog();
    // Only the first channel-32 boundary of the tick writes; the second pass
    // repeats the same values and so finds nothing to do.
    int boundaries = 0;
    size_t afterFirst = 0;
    const auto values = lit({1, 9, 17, 25});
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t ch = 1; ch <= kChannels; ++ch) {
            if (frame.setChannel(ch, values[size_t(ch - 1)])) {
                frame.flush(port);
                if (++boundaries == 1)
                    afterFirst = port.count();
            }
        }
    }
    QCOMPARE(boundaries, 2);
    QCOMPARE(afterFirst, size_t(4 * 5));
    QCOMPARE(port.count(), afterFirst);
}

void TestParportFrame::channelsOutsideTheRigAreIgnored()
{
    RigFrame frame(RigMode::Marlex);
    parport::SimulatedPort port;
    for (int32_t ch : {0, -1, 33, 255, INT32_MIN, INT32_MAX})
        QVERIFY(!frame.setChannel(ch, 1));
    for (int b = 0; b < kBanks; ++b)
        QCOMPARE(frame.bank(b), uint8_t(0));
    QCOMPARE(port.count(), size_t(0));
}

void TestParportFrame::switchOffClearsEverything_data()
{
    QTest::addColumn<RigMode>("mode");
    QTest::addColumn<Log>("expected");
    QTest::newRow("triac") << RigMode::Triac << Log{{Op::WriteData, 0}};
    QTest::newRow("marlex") << RigMode::Marlex
                            << concat({latchOps(0, 0, 0x0F), latchOps(0, 1, 0x0F), latchOps(0, 2, 0x0F),
                                       latchOps(0, 3, 0x0F)});
}

void TestParportFrame::switchOffClearsEverything()
{
    QFETCH(RigMode, mode);
    QFETCH(Log, expected);
    RigFrame frame(mode);
    parport::SimulatedPort port;
    tick(frame, port, lit({1, 2, 12, 23, 31}));
    port.clearLog();
    frame.switchOff(port);
    QCOMPARE(port.log(), expected);
    QCOMPARE(port.data(), uint8_t(0));
    if (mode == RigMode::Marlex) {
        for (int b = 0; b < kBanks; ++b)
            QCOMPARE(port.latch(b), uint8_t(0));
    }
    // Dark and known to be dark: an all-dark tick afterwards writes nothing.
    port.clearLog();
    tick(frame, port, lit({}));
    QCOMPARE(port.count(), size_t(0));
}

void TestParportFrame::modeChangeRewritesEverything()
{
    RigFrame frame(RigMode::Triac);
    parport::SimulatedPort port;
    tick(frame, port, lit({1, 9}));
    frame.setMode(RigMode::Marlex);
    port.clearLog();
    tick(frame, port, lit({1, 9}));
    QCOMPARE(port.log(),
             concat({latchOps(0x01, 0, 0x0F), latchOps(0x01, 1, 0x0F), latchOps(0, 2, 0x0F), latchOps(0, 3, 0x0F)}));
}

// Putting the clocks at rest, then one pulse of all four clocks with the data
// lines at 0, reading `control` first.
Log restAndAllOff(uint8_t control)
{
    Log log{{Op::ReadControl, control}};
    if (control != 0x0F)
        log.push_back({Op::WriteControl, 0x0F});
    const Log allOff{{Op::WriteData, 0},
                     {Op::ReadControl, 0x0F},
                     {Op::WriteControl, 0x00},
                     {Op::ReadControl, 0x00},
                     {Op::WriteControl, 0x0F}};
    log.insert(log.end(), allOff.begin(), allOff.end());
    return log;
}

void TestParportFrame::prepareRestsTheLatchClocks_data()
{
    QTest::addColumn<RigMode>("mode");
    QTest::addColumn<uint8_t>("control");
    QTest::addColumn<Log>("expected");
    QTest::newRow("as the kernel claims a port") << RigMode::Marlex << uint8_t(0x0C) << restAndAllOff(0x0C);
    QTest::newRow("already at rest") << RigMode::Marlex << uint8_t(0x0F) << restAndAllOff(0x0F);
    QTest::newRow("triac never touches control") << RigMode::Triac << uint8_t(0x00) << Log{};
}

void TestParportFrame::prepareRestsTheLatchClocks()
{
    QFETCH(RigMode, mode);
    QFETCH(uint8_t, control);
    QFETCH(Log, expected);
    RigFrame frame(mode);
    parport::SimulatedPort port(control);
    frame.prepare(port);
    QCOMPARE(port.log(), expected);
    if (mode == RigMode::Marlex) {
        // Now the first pulse of bank 0 drives its clock down and up again.
        port.clearLog();
        tick(frame, port, lit({1}));
        QCOMPARE(Log(port.log().begin(), port.log().begin() + 5), latchOps(0x01, 0, 0x0F));
    }
}

// Lamps left lit by a crash, and data lines left set (by pinscope, say): the
// rest level latches those data bits into banks 0 and 1 where the kernel's
// claim left their clocks low. None of it may stay lit until the first tick.
void TestParportFrame::prepareLeavesEveryBankDark_data()
{
    QTest::addColumn<uint8_t>("control");
    QTest::newRow("as the kernel claims a port") << uint8_t(0x0C);
    QTest::newRow("already at rest") << uint8_t(0x0F);
    QTest::newRow("every clock low") << uint8_t(0x00);
}

void TestParportFrame::prepareLeavesEveryBankDark()
{
    QFETCH(uint8_t, control);
    RigFrame frame(RigMode::Marlex);
    parport::SimulatedPort port(control);
    port.setData(0x5A);
    for (int b = 0; b < kBanks; ++b)
        port.setLatch(b, 0x81);
    frame.prepare(port);
    for (int b = 0; b < kBanks; ++b)
        QCOMPARE(port.latch(b), uint8_t(0));
    QCOMPARE(port.data(), uint8_t(0));
    QCOMPARE(port.control() & 0x0F, 0x0F);
}

QTEST_GUILESS_MAIN(TestParportFrame)
#include "tst_parport_frame.moc"
