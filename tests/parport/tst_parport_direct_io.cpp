// SPDX-License-Identifier: GPL-3.0-or-later
// When direct I/O may be used: the address rule and the kernel's ports. The
// port itself is only ever refused here, never opened.
#include "direct_io_rule.h"
#include "direct_port.h"

#include <QTest>

#include <cerrno>

using namespace parport;

Q_DECLARE_METATYPE(parport::DirectIo)

class TestParportDirectIo : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void portRefusesWhatCannotBeAPort();
};

void TestParportDirectIo::rule_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<DirectIo>("verdict");
    QTest::newRow("card unknown to the kernel") << 0xD000 << DirectIo::Allowed;
    QTest::newRow("legacy base unknown to the kernel") << 0x3BC << DirectIo::Allowed;
    QTest::newRow("lowest possible") << 0x100 << DirectIo::Allowed;
    QTest::newRow("just below PCI configuration") << 0xCF4 << DirectIo::Allowed;
    QTest::newRow("just above PCI configuration") << 0xD00 << DirectIo::Allowed;
    QTest::newRow("highest") << 0xFFFC << DirectIo::Allowed;
    // Listed by the kernel: its driver owns the port even without ppdev.
    QTest::newRow("kernel's parport0") << 0x378 << DirectIo::KernelPort;
    QTest::newRow("kernel's card") << 0xE000 << DirectIo::KernelPort;
    QTest::newRow("system controllers") << 0x60 << DirectIo::NotPortAddress;
    QTest::newRow("just below 100h") << 0xFC << DirectIo::NotPortAddress;
    QTest::newRow("unaligned") << 0x379 << DirectIo::NotPortAddress;
    QTest::newRow("PCI configuration") << 0xCF8 << DirectIo::NotPortAddress;
    // Its control register would be CFEh.
    QTest::newRow("reaching into PCI configuration") << 0xCFC << DirectIo::NotPortAddress;
    QTest::newRow("zero") << 0 << DirectIo::NotPortAddress;
}

void TestParportDirectIo::rule()
{
    QFETCH(int, base);
    QFETCH(DirectIo, verdict);
    const std::vector<KernelPort> kernel{{0, 0x378}, {2, 0xE000}};
    QCOMPARE(directIoRule(uint16_t(base), kernel), verdict);
    QCOMPARE(isPlausibleDirectBase(uint16_t(base)), verdict != DirectIo::NotPortAddress);
}

// Refused before any permission is asked for, so this never touches a port.
void TestParportDirectIo::portRefusesWhatCannotBeAPort()
{
    for (uint16_t base : {uint16_t(0x60), uint16_t(0x379), uint16_t(0xCF8), uint16_t(0)}) {
        Failure failure;
        QVERIFY(!DirectPort::open(base, DataLines::Output, &failure));
        QCOMPARE(failure.err, EINVAL);
        QCOMPARE(QByteArray(failure.step), QByteArray("address"));
    }
}

QTEST_GUILESS_MAIN(TestParportDirectIo)
#include "tst_parport_direct_io.moc"
