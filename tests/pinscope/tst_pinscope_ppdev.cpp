// The ppdev backend against fake kernel parport trees in temporary folders:
// which base reaches which /dev/parportN, and how the device is used.
#include "parport_device.h"
#include "parport_proc.h"
#include "ppdev_backend.h"
#include "small_port.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Needed for the table in parseBaseAddr_data(), where an empty optional stands for contents that
// must be refused.
Q_DECLARE_METATYPE(std::optional<quint16>)

namespace {

// Creates the folders on the way as well. A failed QVERIFY leaves only this helper: the test is
// marked as failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// /proc/sys/dev/parport as the kernel lays it out, with two sound ports and
// two that cannot be used.
struct FakeTree
{
    FakeTree()
    {
        QVERIFY(dir.isValid());
        proc = dir.filePath(QStringLiteral("proc"));
        dev = dir.filePath(QStringLiteral("dev"));
        // The base comes first, in decimal, then a tab and the address of the ECR, here 888 + 1024
        // = 1912.
        writeFile(proc + "/parport0/base-addr", "888\t1912\n");
        // This file and the default folder below are there to be passed over: neither says
        // anything about a port's base.
        writeFile(proc + "/parport0/irq", "7\n");
        writeFile(proc + "/parport1/base-addr", "632\t1656\n");
        QDir().mkpath(proc + "/parport2"); // no base-addr file
        // The escape \x02 ends before the g because that is not a hexadecimal digit. A letter from
        // a to f in its place would be taken into the escape.
        writeFile(proc + "/parport3/base-addr", "\x01\x02garbage\n");
        writeFile(proc + "/default/spintime", "500\n");
        // The folder stays empty, since FakeDevices answers for the nodes. Only
        // regularFileIsNoPort() puts a file in it.
        QDir().mkpath(dev);
    }

    // Removes the folder and its contents when the tree goes out of scope, so a tree must outlive
    // whatever still uses its paths.
    QTemporaryDir dir;
    QString proc;
    QString dev;
};

// A device that records each request as "<node> <request>".
class FakeDevice final : public ParportDevice
{
public:
    FakeDevice(QString node, QStringList &log, bool claimWorks)
        : m_node(std::move(node)), m_log(log), m_claimWorks(claimWorks)
    {
    }

    // Logged before answering, so a refused claim leaves a trace too.
    bool claim() override { note("claim"); return m_claimWorks; }
    std::optional<quint8> readData() override { note("readData"); return data; }
    // Keeps the byte, so a later readData() gives it back. writeControl() only logs, and control
    // stays at 0x0C.
    bool writeData(quint8 v) override { note(QStringLiteral("writeData %1").arg(v)); data = v; return true; }
    std::optional<quint8> readControl() override { note("readControl"); return control; }
    bool writeControl(quint8 v) override { note(QStringLiteral("writeControl %1").arg(v)); return true; }

    quint8 data = 0x5A;
    quint8 control = 0x0C;

private:
    void note(const QString &what) { m_log << m_node + QLatin1Char(' ') + what; }

    QString m_node;
    // Refers to the log in FakeDevices, which therefore must outlive the device. The tests declare
    // it before the port or backend for that reason.
    QStringList &m_log;
    bool m_claimWorks;
};

struct FakeDevices
{
    QStringList log;
    QStringList opened;
    // All four nodes would open by default. When parport2 and parport3 are not opened, it is
    // therefore their base-addr in FakeTree that ruled them out, not the node.
    QStringList present{QStringLiteral("parport0"), QStringLiteral("parport1"), QStringLiteral("parport2"),
                        QStringLiteral("parport3")};
    bool claimWorks = true;

    ParportDeviceOpener opener()
    {
        // Only the file name decides whether the node opens, but the full path is recorded, so a
        // test can also check the folder. Refused nodes are not recorded.
        return [this](const QString &path) -> std::unique_ptr<ParportDevice> {
            const QString node = QFileInfo(path).fileName();
            if (!present.contains(node))
                return nullptr;
            opened << path;
            // claimWorks is copied into the device here, so a test must set it before it opens the
            // backend.
            return std::make_unique<FakeDevice>(node, log, claimWorks);
        };
    }
};

} // namespace

class TestPinscopePpdev : public QObject
{
    Q_OBJECT

private slots:
    void parseBaseAddr_data();
    void parseBaseAddr();
    void listPortsSkipsWhatCannotBeRead();
    void addressReachesItsDevice_data();
    void addressReachesItsDevice();
    void claimsOnFirstUseOnly();
    void failedClaimLeavesPortSilent();
    void onlyPortsWhoseNodeOpensAreMapped();
    void noUsablePortMeansNoBackend();
    void regularFileIsNoPort();
};

void TestPinscopePpdev::parseBaseAddr_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<std::optional<quint16>>("base");
    QTest::newRow("378h with its ECR") << QByteArray("888\t1912\n") << std::optional<quint16>(888);
    QTest::newRow("278h with its ECR") << QByteArray("632\t1656\n") << std::optional<quint16>(632);
    QTest::newRow("no ECR") << QByteArray("956\n") << std::optional<quint16>(956);
    QTest::newRow("largest base") << QByteArray("65535\t0\n") << std::optional<quint16>(65535);
    QTest::newRow("empty") << QByteArray() << std::optional<quint16>();
    QTest::newRow("garbage") << QByteArray("garbage\n") << std::optional<quint16>();
    QTest::newRow("hexadecimal") << QByteArray("0x378\t0\n") << std::optional<quint16>();
    // Must be refused and not cut down to 16 bits, which would give 70000 - 65536 = 4464, a
    // believable but wrong address.
    QTest::newRow("beyond 16 bits") << QByteArray("70000\t0\n") << std::optional<quint16>();
    QTest::newRow("negative") << QByteArray("-1\t0\n") << std::optional<quint16>();
    // The second number may be absent, but in the next row something unexpected after it spoils
    // the whole line.
    QTest::newRow("cut after the tab") << QByteArray("888\t") << std::optional<quint16>(888);
    QTest::newRow("trailing junk") << QByteArray("888\t1912 x\n") << std::optional<quint16>();
}

void TestPinscopePpdev::parseBaseAddr()
{
    QFETCH(QByteArray, contents);
    QFETCH(std::optional<quint16>, base);
    QCOMPARE(ParportProc::parseBaseAddr(contents), base);
}

void TestPinscopePpdev::listPortsSkipsWhatCannotBeRead()
{
    FakeTree tree;
    // A number of two digits, to show that it is read whole and not as port 1.
    writeFile(tree.proc + "/parport10/base-addr", "956\t1980\n");
    // The order counts as well as the contents. parport2 and parport3 are in the tree but give no
    // entry.
    const std::vector<ParportProc::Entry> expected{{0, 888}, {1, 632}, {10, 956}};
    QCOMPARE(ParportProc::listPorts(tree.proc), expected);
    QVERIFY(ParportProc::listPorts(tree.dir.filePath("missing")).empty());
    // The path is only put together, not looked up: no such node exists in the tree.
    QCOMPARE(ParportProc::devicePath(tree.dev, 10), tree.dev + "/parport10");
}

void TestPinscopePpdev::addressReachesItsDevice_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("requests");
    // Used by the read rows alone; the write rows carry a 0 that is not looked at.
    QTest::addColumn<int>("read"); // what a read gives through the component

    QTest::newRow("read 888: data of parport0") << 888 << false
                                                << QStringList{"parport0 claim", "parport0 readData"} << 0x5A;
    QTest::newRow("read 890: control of parport0") << 890 << false
                                                   << QStringList{"parport0 claim", "parport0 readControl"}
                                                   << 0x0C;
    QTest::newRow("write 632: data of parport1") << 632 << true
                                                 << QStringList{"parport1 claim", "parport1 writeData 9"} << 0;
    QTest::newRow("write 634: control of parport1") << 634 << true
                                                    << QStringList{"parport1 claim", "parport1 writeControl 9"}
                                                    << 0;
    // An address that no port has must not even lead to a claim, so the request list is empty and
    // the read gives 0.
    QTest::newRow("read 956: no port there") << 956 << false << QStringList{} << 0;
    QTest::newRow("write 700: no port there") << 700 << true << QStringList{} << 0;
    QTest::newRow("read 889: status untouched") << 889 << false << QStringList{} << 0;
}

void TestPinscopePpdev::addressReachesItsDevice()
{
    QFETCH(int, address);
    QFETCH(bool, write);
    QFETCH(QStringList, requests);
    QFETCH(int, read);

    FakeTree tree;
    FakeDevices devices;
    // The backend is opened inside port.open(), so devices.opened is still empty until that call.
    SmallPort port({[&] { return PpdevBackend::open(tree.proc, tree.dev, devices.opener()); }});
    QVERIFY(port.open());
    QCOMPARE(devices.opened, (QStringList{tree.dev + "/parport0", tree.dev + "/parport1"}));
    QVERIFY(devices.log.isEmpty()); // opening claims nothing

    if (write)
        port.writeByte(quint16(address), 9);
    else
        QCOMPARE(port.readByte(quint16(address)), quint8(read));
    QCOMPARE(devices.log, requests);
}

void TestPinscopePpdev::claimsOnFirstUseOnly()
{
    FakeTree tree;
    FakeDevices devices;
    auto backend = PpdevBackend::open(tree.proc, tree.dev, devices.opener());
    QVERIFY(backend);
    // Calls the backend directly, without the port component in between. The claim belongs to the
    // device and not to the register: 890 needs no new one after 888, while 632 is on the other
    // port and brings its own.
    backend->read(888);
    backend->write(888, 1);
    backend->read(890);
    backend->read(632);
    QCOMPARE(devices.log, (QStringList{"parport0 claim", "parport0 readData", "parport0 writeData 1",
                                       "parport0 readControl", "parport1 claim", "parport1 readData"}));
}

void TestPinscopePpdev::failedClaimLeavesPortSilent()
{
    FakeTree tree;
    FakeDevices devices;
    devices.claimWorks = false; // e.g. the printer driver holds the port
    auto backend = PpdevBackend::open(tree.proc, tree.dev, devices.opener());
    // The backend opens even though the claim will fail, because claiming waits for the first use.
    QVERIFY(backend);
    QCOMPARE(backend->read(888), std::optional<quint8>());
    QVERIFY(!backend->write(888, 1));
    QVERIFY(!backend->write(890, 1));
    // Three uses, one claim: the failure is remembered, so the later writes neither try again nor
    // reach the device.
    QCOMPARE(devices.log, QStringList{"parport0 claim"});
}

void TestPinscopePpdev::onlyPortsWhoseNodeOpensAreMapped()
{
    FakeTree tree;
    FakeDevices devices;
    devices.present = QStringList{"parport1"}; // parport0's node refused
    auto backend = PpdevBackend::open(tree.proc, tree.dev, devices.opener());
    QVERIFY(backend);
    QCOMPARE(backend->read(888), std::optional<quint8>());
    // The port that is left keeps its own number and base. With parport0 gone, 632 must still lead
    // to parport1.
    QCOMPARE(backend->read(632), std::optional<quint8>(0x5A));
    QCOMPARE(devices.log, (QStringList{"parport1 claim", "parport1 readData"}));
}

void TestPinscopePpdev::noUsablePortMeansNoBackend()
{
    FakeTree tree;
    FakeDevices devices;
    devices.present.clear();
    // Bases are listed but no node opens. The case below is the reverse: the nodes would open, but
    // nothing is listed, so the opener must not be called.
    QVERIFY(!PpdevBackend::open(tree.proc, tree.dev, devices.opener()));

    FakeDevices all;
    QVERIFY(!PpdevBackend::open(tree.dir.filePath("no-proc"), tree.dev, all.opener()));
    QVERIFY(all.opened.isEmpty());
}

// The real node opener over a plain file: it opens, but the file answers no
// port request, so the port stays silent and the file is left as it was.
void TestPinscopePpdev::regularFileIsNoPort()
{
    FakeTree tree;
    writeFile(tree.dev + "/parport0", "untouched");
    // openPpdevDevice is the one opener here that works on real files; the other tests use the one
    // from FakeDevices.
    auto backend = PpdevBackend::open(tree.proc, tree.dev, openPpdevDevice);
    QVERIFY(backend);
    QCOMPARE(backend->read(888), std::optional<quint8>());
    QVERIFY(!backend->write(888, 0xFF));
    QCOMPARE(backend->read(632), std::optional<quint8>()); // its node is missing
    // Lets go of the file before it is read back, so that anything written on release would show
    // up too.
    backend.reset();
    QFile file(tree.dev + "/parport0");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("untouched"));
}

QTEST_MAIN(TestPinscopePpdev)
#include "tst_pinscope_ppdev.moc"
