// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated port's latch model, which the rig tests rely on: a bank takes
// the data lines when its clock bit goes from 0 to 1, and only then.
#include "simulated_port.h"

#include <QTest>

using namespace parport;
using Op = SimulatedPort::Op;
using Log = std::vector<SimulatedPort::Entry>;

// Checks the two things the simulated port keeps: four latches that follow the control register,
// and a log of what was asked of it. The latch test sets a starting control value, puts data on
// the lines and then writes the control register, so that the change between the two control
// values alone decides which banks take the data. The log test mixes reads and writes and then
// turns recording off.
class TestParportSimulatedPort : public QObject
{
    Q_OBJECT

private slots:
    void latchesOnRisingClock_data();
    void latchesOnRisingClock();
    void recordsEveryOperation();
};

void TestParportSimulatedPort::latchesOnRisingClock_data()
{
    QTest::addColumn<uint8_t>("before");
    QTest::addColumn<uint8_t>("after");
    QTest::addColumn<QList<int>>("latched"); // banks that took the data
    // From 0Eh to 0Fh only bit 0 goes from 0 to 1; bits 1 to 3 were high already.
    QTest::newRow("bit 0 rises") << uint8_t(0x0E) << uint8_t(0x0F) << QList<int>{0};
    QTest::newRow("all four rise") << uint8_t(0x00) << uint8_t(0x0F) << QList<int>{0, 1, 2, 3};
    // 0Ch has bits 2 and 3 set, so only banks 0 and 1 see a rise.
    QTest::newRow("kernel's claim to rest") << uint8_t(0x0C) << uint8_t(0x0F) << QList<int>{0, 1};
    QTest::newRow("falling takes nothing") << uint8_t(0x0F) << uint8_t(0x00) << QList<int>{};
    QTest::newRow("staying high takes nothing") << uint8_t(0x0F) << uint8_t(0x0F) << QList<int>{};
    QTest::newRow("bits 4-7 are no clocks") << uint8_t(0x00) << uint8_t(0xF0) << QList<int>{};
}

void TestParportSimulatedPort::latchesOnRisingClock()
{
    QFETCH(uint8_t, before);
    QFETCH(uint8_t, after);
    QFETCH(QList<int>, latched);
    SimulatedPort port(before);
    // Every bank starts with a value other than the data, so a bank that was left alone can be
    // told from one that took it.
    for (int b = 0; b < 4; ++b)
        port.setLatch(b, 0x11);
    // The data must be on the lines before the control write, since a bank takes what is there at
    // that moment.
    port.writeData(0xA5);
    port.writeControl(after);
    for (int b = 0; b < 4; ++b)
        QCOMPARE(port.latch(b), latched.contains(b) ? uint8_t(0xA5) : uint8_t(0x11));
}

void TestParportSimulatedPort::recordsEveryOperation()
{
    SimulatedPort port(0x0C);
    port.setData(0x42); // as another program left it: not recorded
    QCOMPARE(port.readData(), std::optional<uint8_t>(0x42));
    port.writeData(7);
    QCOMPARE(port.readControl(), std::optional<uint8_t>(0x0C));
    port.writeControl(0x0F);
    // A read is logged with the value it gave, a write with the value it was given.
    QCOMPARE(port.log(),
             (Log{{Op::ReadData, 0x42}, {Op::WriteData, 7}, {Op::ReadControl, 0x0C}, {Op::WriteControl, 0x0F}}));
    port.setRecording(false);
    port.writeData(8);
    // Operations are counted even when they are not recorded: four before and one after make 5,
    // while the log stays at 4.
    QCOMPARE(port.count(), size_t(5));
    QCOMPARE(port.log().size(), size_t(4));
    port.clearLog();
    QCOMPARE(port.count(), size_t(0));
}

QTEST_GUILESS_MAIN(TestParportSimulatedPort)
#include "tst_parport_simulated_port.moc"
