// SPDX-License-Identifier: GPL-3.0-or-later
// The ways to the port against fake kernel parport trees in temporary
// folders: which base reaches which /dev/parportN, how the device is used,
// and where direct I/O may stand in for ppdev.
#include "fake_kernel_tree.h"
#include "port_system.h"
#include "port_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pinscope;

using parport::test::toPath;
using parport::test::writeFile;

namespace {

// A typical kernel port tree (two sound ports at 378h and 278h, two that
// cannot be used) and an empty folder for the device nodes.
struct FakeTree
{
    // Only the folders are made. No node is put into dev, since FakeDevices decides by name which
    // nodes open.
    FakeTree()
    {
        QVERIFY(dir.isValid());
        proc = dir.filePath(QStringLiteral("proc"));
        dev = dir.filePath(QStringLiteral("dev"));
        parport::test::makeTypicalProcTree(proc);
        QDir().mkpath(dev);
    }

    // Owns both folders and removes them at its end, so the tree has to outlive whatever still
    // reads them.
    QTemporaryDir dir;
    QString proc;
    QString dev;
};

// A device that records each request as "<node> <request>".
class FakeDevice final : public parport::Port
{
public:
    // The log is held by reference and shared by all devices of one FakeDevices, so it shows the
    // order of requests across ports. The list must outlive the device.
    FakeDevice(QString node, QStringList &log, bool claimWorks)
        : m_node(std::move(node)), m_log(log), m_claimWorks(claimWorks)
    {}

    bool claim() override
    {
        // Noted before the answer, so a refused claim shows in the log as well.
        note("claim");
        return m_claimWorks;
    }
    std::optional<quint8> readData() override
    {
        note("readData");
        return data;
    }
    bool writeData(quint8 v) override
    {
        note(QStringLiteral("writeData %1").arg(v));
        // A later data read gives back what was written. A control write, in contrast, is only
        // noted and leaves the control value as it is.
        data = v;
        return true;
    }
    std::optional<quint8> readControl() override
    {
        note("readControl");
        return control;
    }
    bool writeControl(quint8 v) override
    {
        note(QStringLiteral("writeControl %1").arg(v));
        return true;
    }

    // The two registers start with different values, so a read shows which of them was reached.
    quint8 data = 0x5A;
    quint8 control = 0x0C;

private:
    void note(const QString &what) { m_log << m_node + QLatin1Char(' ') + what; }

    QString m_node;
    QStringList &m_log;
    bool m_claimWorks;
};

// Stands in for both ways of opening a port and keeps what was asked of them. A test sets present,
// claimWorks or directWorks first and looks at the lists afterwards.
struct FakeDevices
{
    QStringList log;
    QStringList opened;
    // All four nodes open by default, also those of the two ports whose base cannot be read, so
    // leaving those out is up to the code under test.
    QStringList present{QStringLiteral("parport0"), QStringLiteral("parport1"), QStringLiteral("parport2"),
                        QStringLiteral("parport3")};
    bool claimWorks = true;

    QStringList directAsked; // bases in hex
    bool directWorks = true;

    // The fake tree's proc and dev folders with these devices and direct I/O.
    PortSystem system(const FakeTree &tree)
    {
        // The openers below keep a pointer to this object, so it must live as long as the
        // PortSystem, its copies and the devices opened through it.
        PortSystem s;
        s.procRoot = toPath(tree.proc);
        s.devRoot = toPath(tree.dev);
        s.openPpdev = [this](const std::filesystem::path &device) -> std::unique_ptr<parport::Port> {
            const QString path = QFile::decodeName(QByteArray::fromStdString(device.string()));
            const QString node = QFileInfo(path).fileName();
            // A node that does not open gives null and is not added to opened, which lists
            // successes only.
            if (!present.contains(node))
                return nullptr;
            opened << path;
            return std::make_unique<FakeDevice>(node, log, claimWorks);
        };
        s.openDirect = [this](quint16 base) -> std::unique_ptr<parport::Port> {
            // Noted before the answer, so unlike opened this list holds refused bases too.
            directAsked << QString::number(base, 16);
            if (!directWorks)
                return nullptr;
            // A direct port is named by its base in hex, so its requests read "378 claim", and its
            // claim works whatever claimWorks says.
            return std::make_unique<FakeDevice>(QString::number(base, 16), log, true);
        };
        return s;
    }
};

} // namespace

// Runs the backends over the fakes above and judges them mainly by the logged requests: which
// device got them, in what order, and that none were made where no port may be touched. Some tests
// use openPpdevBackend alone and see its empty values; others go through PortAccess, which tries
// its openers and gives plain bytes.
class TestPinscopeBackends : public QObject
{
    Q_OBJECT

private slots:
    void addressReachesItsDevice_data();
    void addressReachesItsDevice();
    void claimsOnFirstUseOnly();
    void failedClaimLeavesPortSilent();
    void onlyPortsWhoseNodeOpensAreMapped();
    void noUsablePortMeansNoBackend();
    void regularFileIsNoPort();
    void directIoOnlyWhereTheKernelListsNoPort_data();
    void directIoOnlyWhereTheKernelListsNoPort();
    void whyNoPortIsReached_data();
    void whyNoPortIsReached();
};

void TestPinscopeBackends::addressReachesItsDevice_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("read"); // what a read gives through the component

    // The address is the port's base plus the register: 888 + 0 is data and 888 + 2 = 890 is
    // control. 888 is parport0 and 632 is parport1.
    QTest::newRow("read 888: data of parport0")
        << 888 << false << QStringList{"parport0 claim", "parport0 readData"} << 0x5A;
    QTest::newRow("read 890: control of parport0")
        << 890 << false << QStringList{"parport0 claim", "parport0 readControl"} << 0x0C;
    QTest::newRow("write 632: data of parport1")
        << 632 << true << QStringList{"parport1 claim", "parport1 writeData 9"} << 0;
    QTest::newRow("write 634: control of parport1")
        << 634 << true << QStringList{"parport1 claim", "parport1 writeControl 9"} << 0;
    // 956 is in no base-addr file of the tree, so no device is asked, and the read through
    // PortAccess gives 0.
    QTest::newRow("read 956: no port there") << 956 << false << QStringList{} << 0;
    QTest::newRow("write 700: no port there") << 700 << true << QStringList{} << 0;
    // 889 is base + 1, the status register. It lies within parport0 but makes no request, not even
    // a claim.
    QTest::newRow("read 889: status untouched") << 889 << false << QStringList{} << 0;
}

void TestPinscopeBackends::addressReachesItsDevice()
{
    QFETCH(int, address);
    QFETCH(bool, write);
    QFETCH(QStringList, requests);
    QFETCH(int, read);

    FakeTree tree;
    FakeDevices devices;
    // The opener holds references to the tree and the devices, which are therefore declared before
    // the port.
    PortAccess port({[&] { return openPpdevBackend(devices.system(tree)); }});
    QVERIFY(port.open());
    // parport2 and parport3 would open too, but without a readable base no address could lead to
    // them, so they are not tried.
    QCOMPARE(devices.opened, (QStringList{tree.dev + "/parport0", tree.dev + "/parport1"}));
    QVERIFY(devices.log.isEmpty()); // opening claims nothing

    if (write)
        port.writeByte(quint16(address), 9);
    else
        QCOMPARE(port.readByte(quint16(address)), quint8(read));
    QCOMPARE(devices.log, requests);
}

void TestPinscopeBackends::claimsOnFirstUseOnly()
{
    FakeTree tree;
    FakeDevices devices;
    auto backend = openPpdevBackend(devices.system(tree));
    QVERIFY(backend);
    backend->read(888);
    backend->write(888, 1);
    backend->read(890);
    backend->read(632);
    // One claim serves the data and control registers of a port, and parport1 is claimed only when
    // an address of its own is used.
    QCOMPARE(devices.log,
             (QStringList{"parport0 claim", "parport0 readData", "parport0 writeData 1", "parport0 readControl",
                          "parport1 claim", "parport1 readData"}));
}

void TestPinscopeBackends::failedClaimLeavesPortSilent()
{
    FakeTree tree;
    FakeDevices devices;
    devices.claimWorks = false; // e.g. the printer driver holds the port
    auto backend = openPpdevBackend(devices.system(tree));
    QVERIFY(backend);
    QCOMPARE(backend->read(888), std::optional<quint8>());
    QVERIFY(!backend->write(888, 1));
    QVERIFY(!backend->write(890, 1));
    // Three requests make a single claim: after a refusal it is not tried again, and no register
    // is touched.
    QCOMPARE(devices.log, QStringList{"parport0 claim"});
}

void TestPinscopeBackends::onlyPortsWhoseNodeOpensAreMapped()
{
    FakeTree tree;
    FakeDevices devices;
    devices.present = QStringList{"parport1"}; // parport0's node refused
    auto backend = openPpdevBackend(devices.system(tree));
    QVERIFY(backend);
    // parport0 is in the kernel's list, but with its node shut address 888 leads nowhere. It must
    // not fall through to parport1.
    QCOMPARE(backend->read(888), std::optional<quint8>());
    QCOMPARE(backend->read(632), std::optional<quint8>(0x5A));
    QCOMPARE(devices.log, (QStringList{"parport1 claim", "parport1 readData"}));
}

void TestPinscopeBackends::noUsablePortMeansNoBackend()
{
    FakeTree tree;
    FakeDevices devices;
    devices.present.clear();
    QVERIFY(!openPpdevBackend(devices.system(tree)));

    // This second set opens every node, so the missing kernel tree is the only reason left for
    // getting no backend.
    FakeDevices all;
    PortSystem noProc = all.system(tree);
    noProc.procRoot = toPath(tree.dir.filePath("no-proc"));
    QVERIFY(!openPpdevBackend(noProc));
    // Without a list of ports no node is even tried.
    QVERIFY(all.opened.isEmpty());
}

// The real node opener over a plain file: it opens, but the file answers no
// port request, so the port stays silent and the file is left as it was.
void TestPinscopeBackends::regularFileIsNoPort()
{
    FakeTree tree;
    writeFile(tree.dev + "/parport0", "untouched");
    // Takes the real openers and changes only the two folders, so the code that opens a device
    // node runs on the plain file.
    PortSystem real = PortSystem::real();
    real.procRoot = toPath(tree.proc);
    real.devRoot = toPath(tree.dev);
    auto backend = openPpdevBackend(real);
    QVERIFY(backend);
    QCOMPARE(backend->read(888), std::optional<quint8>());
    QVERIFY(!backend->write(888, 0xFF));
    QCOMPARE(backend->read(632), std::optional<quint8>()); // its node is missing
    // The backend goes first, so that whatever closing it might do to the file would show in the
    // bytes read next.
    backend.reset();
    QFile file(tree.dev + "/parport0");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("untouched"));
}

void TestPinscopeBackends::directIoOnlyWhereTheKernelListsNoPort_data()
{
    QTest::addColumn<bool>("procTree");       // the kernel lists 378h and 278h
    QTest::addColumn<QStringList>("present"); // ppdev nodes that open
    QTest::addColumn<QStringList>("directAsked");
    QTest::addColumn<QStringList>("reading378h"); // the requests a read of 888 makes

    // No ppdev module: the kernel's driver still owns 378h and 278h.
    QTest::newRow("ppdev nodes missing") << true << QStringList{} << QStringList{"3bc", "2bc"} << QStringList{};
    // With nothing listed all four bases may be asked for, and a read of 888 then reaches the
    // direct port at 378h.
    QTest::newRow("no port known to the kernel") << false << QStringList{} << QStringList{"378", "278", "3bc", "2bc"}
                                                 << QStringList{"378 claim", "378 readData"};
    // One port through ppdev is enough to keep direct I/O out altogether, even though parport0's
    // node is missing. Address 888 then stays without a port.
    QTest::newRow("ppdev serves a port") << true << QStringList{"parport1"} << QStringList{} << QStringList{};
}

void TestPinscopeBackends::directIoOnlyWhereTheKernelListsNoPort()
{
    QFETCH(bool, procTree);
    QFETCH(QStringList, present);
    QFETCH(QStringList, directAsked);
    QFETCH(QStringList, reading378h);

    FakeTree tree;
    FakeDevices devices;
    devices.present = present;
    PortSystem system = devices.system(tree);
    // The folder does not exist, which stands for a kernel that lists no port.
    if (!procTree)
        system.procRoot = toPath(tree.dir.filePath("no-proc"));
    // The openers are tried in order, ppdev before direct I/O, and the later one is not run once a
    // backend is found.
    PortAccess port(backendOpeners(system));
    QVERIFY(port.open());
    QCOMPARE(devices.directAsked, directAsked);
    // The value does not matter here; the log shows whether the read reached a device.
    port.readByte(888);
    QCOMPARE(devices.log, reading378h);
}

Q_DECLARE_METATYPE(PortAccess::Absence)

// What the window says when nothing opens: a machine with no port at all is
// told so, and the ppdev advice is kept for a listed port whose node is missing.
void TestPinscopeBackends::whyNoPortIsReached_data()
{
    QTest::addColumn<bool>("listed");       // the kernel's typical list, or an empty one
    QTest::addColumn<bool>("procMissing");  // no /proc/sys/dev/parport at all
    QTest::addColumn<QStringList>("nodes"); // under /dev
    QTest::addColumn<PortAccess::Absence>("absence");
    QTest::newRow("no port, no node") << false << false << QStringList{} << PortAccess::Absence::NoPort;
    QTest::newRow("no parport folder, no node") << false << true << QStringList{} << PortAccess::Absence::NoPort;
    // "parport" has no number and "parportx" has no valid one, so neither counts as a port's node.
    QTest::newRow("no port, other devices")
        << false << false << QStringList{"lp0", "parport", "parportx", "ttyS0"} << PortAccess::Absence::NoPort;
    // A node without a listed port fits none of the clear cases, so the answer is Unknown and not
    // NoPort.
    QTest::newRow("a node, no listed port")
        << false << false << QStringList{"parport0"} << PortAccess::Absence::Unknown;
    QTest::newRow("listed, no node") << true << false << QStringList{} << PortAccess::Absence::NoDriver;
    // The only difference from the row before is that a listed port's node exists. The answer
    // changes from a missing driver to missing access.
    QTest::newRow("listed, node does not open")
        << true << false << QStringList{"parport1"} << PortAccess::Absence::NoAccess;
}

void TestPinscopeBackends::whyNoPortIsReached()
{
    QFETCH(bool, listed);
    QFETCH(bool, procMissing);
    QFETCH(QStringList, nodes);
    QFETCH(PortAccess::Absence, absence);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString proc = dir.filePath(QStringLiteral("proc"));
    const QString dev = dir.filePath(QStringLiteral("dev"));
    // Three states of the kernel's tree: the typical list, a folder with only "default" in it, and
    // no folder at all. The last two must give the same answer.
    if (listed)
        parport::test::makeTypicalProcTree(proc);
    else if (!procMissing)
        QDir().mkpath(proc + "/default");
    QDir().mkpath(dev);
    // Empty plain files will do as nodes, because the openers below refuse everything and only the
    // names count.
    for (const QString &node : nodes)
        writeFile(dev + u'/' + node, {});

    PortSystem system;
    system.procRoot = toPath(proc);
    system.devRoot = toPath(dev);
    // Both ways to a port give nothing, so opening must fail and the answer can come only from the
    // two folders.
    system.openPpdev = [](const std::filesystem::path &) { return std::unique_ptr<parport::Port>(); };
    system.openDirect = [](quint16) { return std::unique_ptr<parport::Port>(); };
    // The second function works out the reason for a failure. It keeps its own copy of the system,
    // with the same folders as the openers.
    PortAccess port(backendOpeners(system), [system] { return portAbsence(system); });
    // The port has to be opened first: the reason asked for next is the one for this failed
    // attempt.
    QVERIFY(!port.open());
    QCOMPARE(port.absence(), absence);
}

QTEST_MAIN(TestPinscopeBackends)
#include "tst_pinscope_backends.moc"
