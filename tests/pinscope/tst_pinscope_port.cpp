// SPDX-License-Identifier: GPL-3.0-or-later
// The port component: backend order at open, silent failure while not open,
// and the address-to-register mapping the real backends share.
#include "register_map.h"
#include "simulated_io_space.h"
#include "port_access.h"

#include <QTest>

using namespace pinscope;

using Access = SimulatedIoSpace::Access;
// QTest can carry this type in a table column only once it is known to the meta-type system. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<RegisterMap::Hit>)

class TestPinscopePort : public QObject
{
    Q_OBJECT

private slots:
    void notOpenReadsZeroAndWritesNothing();
    void openTakesFirstBackendThatOpens();
    void openFailsWhenNoBackendOpens();
    void closeReleasesBackend();
    void writePassesTheByte();
    void registerMap_data();
    void registerMap();
};

void TestPinscopePort::notOpenReadsZeroAndWritesNothing()
{
    SimulatedIoSpace sim;
    sim.set(0x378, 90);
    // The opener is only stored here; nothing connects until open() is called. The register holds
    // 90, so the 0 read below can come only from the port not being open.
    PortAccess port({[&sim] { return sim.connect(); }});
    QVERIFY(!port.opened());
    QCOMPARE(port.readByte(0x378), quint8(0));
    port.writeByte(0x378, 7);
    // writeByte() gives no result to test, so the refusal shows only in lastError().
    QCOMPARE(port.lastError(), PortAccess::Error::NotOpen);
    QVERIFY(sim.log().empty());
    QCOMPARE(sim.value(0x378), quint8(90));
}

void TestPinscopePort::openTakesFirstBackendThatOpens()
{
    SimulatedIoSpace first;
    SimulatedIoSpace second;
    first.set(0x378, 11);
    second.set(0x378, 22);
    // Counts the first two openers together. The first gives null, so the second is asked and
    // connects, which makes 2; the third must not be asked at all. The registers hold 11 and 22 to
    // show which backend answers.
    int tried = 0;
    int secondAsked = 0;
    PortAccess port({[&] {
                         ++tried;
                         return std::unique_ptr<PortBackend>();
                     },
                     [&] {
                         ++tried;
                         return first.connect();
                     },
                     [&] {
                         ++secondAsked;
                         return second.connect();
                     }});
    QVERIFY(port.open());
    QVERIFY(port.opened());
    QCOMPARE(tried, 2);
    QCOMPARE(secondAsked, 0);
    QCOMPARE(port.readByte(0x378), quint8(11));

    // Opening again keeps the backend it has.
    QVERIFY(port.open());
    // Still 2, so the second open() succeeded without running an opener again.
    QCOMPARE(tried, 2);
}

void TestPinscopePort::openFailsWhenNoBackendOpens()
{
    PortAccess none({});
    QVERIFY(!none.open());
    QVERIFY(!none.opened());
    QCOMPARE(none.lastError(), PortAccess::Error::NoBackend);

    // A list whose only opener gives null must fail just as the empty list does.
    PortAccess refused({[] { return std::unique_ptr<PortBackend>(); }});
    QVERIFY(!refused.open());
    QCOMPARE(refused.readByte(0x378), quint8(0));
}

void TestPinscopePort::closeReleasesBackend()
{
    SimulatedIoSpace sim;
    sim.set(0x378, 90);
    {
        PortAccess port({[&sim] { return sim.connect(); }});
        QVERIFY(port.open());
        QVERIFY(sim.connected());
        port.close();
        QVERIFY(!port.opened());
        QVERIFY(!sim.connected());
        QCOMPARE(port.readByte(0x378), quint8(0));
        // Closing a closed port must do no harm, and the port must open again afterwards. The
        // reopening also gives the end of the block a live connection to release; without it the
        // check after the block would hold already.
        port.close();
        QVERIFY(port.open());
    }
    QVERIFY(!sim.connected()); // the component's end closes it too
    QVERIFY(sim.writes().empty());
}

void TestPinscopePort::writePassesTheByte()
{
    SimulatedIoSpace sim;
    PortAccess port({[&sim] { return sim.connect(); }});
    QVERIFY(port.open());
    port.writeByte(0x2BE, 0xA5);
    // Compared before the read below so that the log can hold only the write. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(sim.log(), (std::vector<Access>{{Access::Write, 0x2BE, 0xA5}}));
    QCOMPARE(port.readByte(0x2BE), quint8(0xA5));
    QCOMPARE(port.lastError(), PortAccess::Error::None);
}

void TestPinscopePort::registerMap_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<std::optional<RegisterMap::Hit>>("hit");
    using R = RegisterMap::Register;
    using Hit = RegisterMap::Hit;
    // The number in a Hit is the position of the base in the list that registerMap() builds: 0 for
    // 888, 1 for 632, 2 for FFFFh. Data is at the base itself and control at base + 2, so 890 is
    // the control register of port 0.
    QTest::newRow("888 data of the first") << 888 << std::optional(Hit{0, R::Data});
    QTest::newRow("890 control of the first") << 890 << std::optional(Hit{0, R::Control});
    QTest::newRow("632 data of the second") << 632 << std::optional(Hit{1, R::Data});
    QTest::newRow("634 control of the second") << 634 << std::optional(Hit{1, R::Control});
    // 889 is 888 + 1, between the two registers that are mapped, and must give no hit.
    QTest::newRow("889 status is never reached") << 889 << std::optional<Hit>();
    QTest::newRow("956 no port there") << 956 << std::optional<Hit>();
    QTest::newRow("700 no port there") << 700 << std::optional<Hit>();
    // FFFFh + 2 is 10001h, which leaves 1 when kept to 16 bits.
    QTest::newRow("1 control of a base at FFFFh wraps") << 1 << std::optional(Hit{2, R::Control});
}

void TestPinscopePort::registerMap()
{
    QFETCH(int, address);
    QFETCH(std::optional<RegisterMap::Hit>, hit);
    const RegisterMap map({888, 632, 0xFFFF});
    QCOMPARE(map.find(quint16(address)), hit);
}

QTEST_MAIN(TestPinscopePort)
#include "tst_pinscope_port.moc"
