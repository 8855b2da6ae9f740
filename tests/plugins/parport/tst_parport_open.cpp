// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and opening the port: the user's port text, the kernel's parport
// tree (a fake one in a temporary folder) and the choice between ppdev and
// direct I/O. No real device and no I/O permission is ever touched.
#include "fake_kernel_tree.h"
#include "port_opener.h"
#include "port_address.h"
#include "simulated_port.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace brxparport;
using parport::test::makeProcTree;

Q_DECLARE_METATYPE(PortAddress::Kind)

namespace {

// Backends that open nothing real and remember what was asked of them.
struct FakeBackends
{
    QStringList calls;
    QSet<QString> devices; // device paths that "exist"
    int ppdevErr = 0;      // 0: ppdev opens
    int directErr = EPERM; // 0: direct I/O opens

    PortBackends make(const QString &procRoot)
    {
        PortBackends b;
        b.procRoot = procRoot;
        b.devRoot = QStringLiteral("/fakedev");
        b.exists = [this](const QString &p) { return devices.contains(p); };
        b.openPpdev = [this](const QString &device) {
            calls << QStringLiteral("ppdev ") + device;
            OpenAttempt a;
            if (ppdevErr) {
                a.failure = {ppdevErr, "open"};
            } else {
                a.port = std::make_unique<parport::SimulatedPort>();
            }
            return a;
        };
        b.openDirect = [this](uint16_t base) {
            calls << QStringLiteral("direct ") + QString::number(base, 16);
            OpenAttempt a;
            if (directErr)
                a.failure = {directErr, "ioperm"};
            else
                a.port = std::make_unique<parport::SimulatedPort>();
            return a;
        };
        return b;
    }
};

} // namespace

class TestParportOpen : public QObject
{
    Q_OBJECT
private slots:
    void parseAddress_data();
    void parseAddress();
    void choosesBackend_data();
    void choosesBackend();
};

void TestParportOpen::parseAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PortAddress::Kind>("kind");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("base");
    using K = PortAddress::Kind;
    QTest::newRow("device path") << "/dev/parport1" << K::Device << "/dev/parport1" << 0;
    QTest::newRow("short device") << "parport2" << K::Device << "/dev/parport2" << 0;
    QTest::newRow("tool's form") << "378h" << K::Base << "" << 0x378;
    QTest::newRow("C form") << "0x278" << K::Base << "" << 0x278;
    QTest::newRow("bare hex") << "3bc" << K::Base << "" << 0x3BC;
    QTest::newRow("PCIe card") << " D000h " << K::Base << "" << 0xD000;
    QTest::newRow("highest") << "FFFDh" << K::Base << "" << 0xFFFD;
    // base + 2 would leave the I/O space.
    QTest::newRow("too high") << "FFFEh" << K::Invalid << "" << 0;
    QTest::newRow("zero") << "0h" << K::Invalid << "" << 0;
    QTest::newRow("five digits") << "10000h" << K::Invalid << "" << 0;
    QTest::newRow("both marks") << "0x378h" << K::Invalid << "" << 0;
    QTest::newRow("empty") << "" << K::Invalid << "" << 0;
    QTest::newRow("words") << "lpt1" << K::Invalid << "" << 0;
}

void TestParportOpen::parseAddress()
{
    QFETCH(QString, text);
    QFETCH(PortAddress::Kind, kind);
    QFETCH(QString, device);
    QFETCH(int, base);
    const PortAddress address = parsePortAddress(text);
    QCOMPARE(address.kind, kind);
    QCOMPARE(address.device, device);
    QCOMPARE(int(address.base), base);
}

void TestParportOpen::choosesBackend_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("devNode"); // /fakedev/parport0 exists
    QTest::addColumn<int>("ppdevErr");
    QTest::addColumn<int>("directErr");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("says"); // a piece of the status text

    QTest::newRow("base served by ppdev") << "378h" << true << 0 << 0 << QStringList{"ppdev /fakedev/parport0"} << true
                                          << "/fakedev/parport0 at 378h is open (ppdev)";
    // The kernel owns that port: no direct I/O behind its back.
    QTest::newRow("ppdev refuses: lp group")
        << "378h" << true << EACCES << 0 << QStringList{"ppdev /fakedev/parport0"} << false << "usermod -aG lp";
    // Listed by the kernel but no device node: the ppdev module is not loaded.
    // The kernel's driver still owns the port, so direct I/O is never tried,
    // not even where it would work.
    QTest::newRow("ppdev module missing, direct would work") << "378h" << false << 0 << 0 << QStringList{} << false
                                                             << "the ppdev module must be loaded (sudo modprobe ppdev)";
    QTest::newRow("ppdev module missing, no root") << "378h" << false << 0 << EPERM << QStringList{} << false
                                                   << "Direct I/O is never used on a port the kernel drives";
    QTest::newRow("card unknown to the kernel")
        << "D000h" << false << 0 << 0 << QStringList{"direct d000"} << true << "D000h is open (direct I/O)";
    QTest::newRow("no direct I/O here") << "D000h" << false << 0 << ENOSYS << QStringList{"direct d000"} << false
                                        << "this platform has none";
    QTest::newRow("device given") << "/dev/parport3" << false << 0 << 0 << QStringList{"ppdev /dev/parport3"} << true
                                  << "/dev/parport3 is open (ppdev)";
    QTest::newRow("device missing") << "/dev/parport3" << false << ENOENT << 0 << QStringList{"ppdev /dev/parport3"}
                                    << false << "Could not open /dev/parport3";
    QTest::newRow("device held by the printer driver")
        << "parport0" << false << ENXIO << 0 << QStringList{"ppdev /dev/parport0"} << false << "rmmod lp";
    // A slip of the keyboard must not write to the PC's own controllers.
    QTest::newRow("system device address")
        << "60h" << false << 0 << 0 << QStringList{} << false << "direct I/O was not tried";
    QTest::newRow("unaligned address") << "379h" << false << 0 << 0 << QStringList{} << false
                                       << "no parallel port address";
    QTest::newRow("PCI configuration ports")
        << "CF8h" << false << 0 << 0 << QStringList{} << false << "direct I/O was not tried";
    QTest::newRow("nonsense") << "lpt1" << true << 0 << 0 << QStringList{} << false << "neither a device";
}

void TestParportOpen::choosesBackend()
{
    QFETCH(QString, port);
    QFETCH(bool, devNode);
    QFETCH(int, ppdevErr);
    QFETCH(int, directErr);
    QFETCH(QStringList, calls);
    QFETCH(bool, open);
    QFETCH(QString, says);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    makeProcTree(tmp.path(), {{0, "888\t1912\n"}});
    FakeBackends fake;
    if (devNode)
        fake.devices << QStringLiteral("/fakedev/parport0");
    fake.ppdevErr = ppdevErr;
    fake.directErr = directErr;

    const OpenResult r = openPort(port, fake.make(tmp.path()));
    QCOMPARE(fake.calls, calls);
    QCOMPARE(r.port != nullptr, open);
    QVERIFY2(r.status.contains(says), qPrintable(r.status));
}

QTEST_GUILESS_MAIN(TestParportOpen)
#include "tst_parport_open.moc"
