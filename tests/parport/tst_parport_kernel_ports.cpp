// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's port list read from fake /proc/sys/dev/parport trees in
// temporary folders.
#include "fake_kernel_tree.h"
#include "kernel_ports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace parport;
using namespace parport::test;

// Tests the reading of the kernel's port list from the single text up to the lookup. parseBaseAddr
// gets base-addr contents directly, listKernelPorts reads a whole tree, and findKernelPort
// searches the list made from one. What cannot be read is an empty value at the first step and is
// left out of the list at the second. Each test that needs a tree makes it in its own temporary
// folder, so the ports of the machine play no part.
Q_DECLARE_METATYPE(std::optional<uint16_t>)

class TestParportKernelPorts : public QObject
{
    Q_OBJECT

private slots:
    void parseBaseAddr_data();
    void parseBaseAddr();
    void listSkipsWhatCannotBeRead();
    void findKernelPort_data();
    void findKernelPort();
};

void TestParportKernelPorts::parseBaseAddr_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<std::optional<uint16_t>>("base");
    // The file holds decimal numbers with a tab between them, and only the first comes out: 888 is
    // 378h.
    QTest::newRow("378h with its ECR") << QByteArray("888\t1912\n") << std::optional<uint16_t>(888);
    QTest::newRow("278h with its ECR") << QByteArray("632\t1656\n") << std::optional<uint16_t>(632);
    QTest::newRow("no ECR") << QByteArray("956\n") << std::optional<uint16_t>(956);
    QTest::newRow("ECR of -1") << QByteArray("700\t-1\n") << std::optional<uint16_t>(700);
    QTest::newRow("largest base") << QByteArray("65535\t0\n") << std::optional<uint16_t>(65535);
    QTest::newRow("empty") << QByteArray() << std::optional<uint16_t>();
    QTest::newRow("garbage") << QByteArray("garbage\n") << std::optional<uint16_t>();
    // Reading must not stop at the x and give base 0.
    QTest::newRow("hexadecimal") << QByteArray("0x378\t0\n") << std::optional<uint16_t>();
    // Cut to 16 bits this would become 4464, a base nobody wrote.
    QTest::newRow("beyond 16 bits") << QByteArray("70000\t0\n") << std::optional<uint16_t>();
    // Reading only the first five digits would give 10088, which fits in 16 bits and would look
    // like a real base.
    QTest::newRow("six digits") << QByteArray("100888\n") << std::optional<uint16_t>();
    QTest::newRow("negative") << QByteArray("-1\t0\n") << std::optional<uint16_t>();
    // The second number may be missing, but anything odd after it, or a further line, makes the
    // whole text invalid, as the next two rows show.
    QTest::newRow("cut after the tab") << QByteArray("888\t") << std::optional<uint16_t>(888);
    QTest::newRow("trailing junk") << QByteArray("888\t1912 x\n") << std::optional<uint16_t>();
    QTest::newRow("second line") << QByteArray("888\n1912\n") << std::optional<uint16_t>();
}

void TestParportKernelPorts::parseBaseAddr()
{
    QFETCH(QByteArray, contents);
    QFETCH(std::optional<uint16_t>, base);
    // The view carries its length, so the parser gets exactly these bytes and cannot count on a
    // zero at the end.
    QCOMPARE(parport::parseBaseAddr(std::string_view(contents.constData(), size_t(contents.size()))), base);
}

void TestParportKernelPorts::listSkipsWhatCannotBeRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString proc = dir.path();
    makeTypicalProcTree(proc);
    // A number of two digits has to be read whole: this is port 10, not port 1.
    writeFile(proc + "/parport10/base-addr", "956\t1980\n");
    writeFile(proc + "/parportx/base-addr", "700\n");
    writeFile(proc + "/parport4", "632\n"); // a file, not a folder

    // Left out are parport2 without a base-addr file, parport3 with a damaged one, the "default"
    // folder, parportx without a number, and parport4, which is no folder.
    const std::vector<KernelPort> expected{{0, 888}, {1, 632}, {10, 956}};
    QCOMPARE(listKernelPorts(toPath(proc)), expected);
    // A missing folder gives an empty list, not an error.
    QVERIFY(listKernelPorts(toPath(dir.filePath("missing"))).empty());
    // The device path is only put together from its parts; /fakedev does not exist.
    QCOMPARE(QString::fromStdString(devicePath("/fakedev", 10).string()), QStringLiteral("/fakedev/parport10"));
}

void TestParportKernelPorts::findKernelPort_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("number"); // -1: none
    QTest::newRow("first legacy port") << 0x378 << 0;
    QTest::newRow("second") << 0x278 << 1;
    QTest::newRow("PCIe card") << 0xD000 << 3;
    QTest::newRow("absent") << 0x3BC << -1;
    // parport7's file holds 700 in hex digits, not decimal: it must not match.
    QTest::newRow("decimal only") << 0x700 << -1;
    // 2BCh is 700, which both parport5 and parport4 hold. The lower number wins although the tree
    // below is written with 5 first.
    QTest::newRow("lowest N wins") << 0x2BC << 4;
}

void TestParportKernelPorts::findKernelPort()
{
    QFETCH(int, base);
    QFETCH(int, number);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    makeProcTree(tmp.path(),
                 {{0, "888\t1912\n"},
                  {1, "632\t1656\n"},
                  {3, "53248\t53256\n"},
                  {5, "700\t-1\n"},
                  {4, "700\t1724\n"},
                  {7, "0x700\n"},
                  {9, ""}});
    QDir().mkpath(tmp.path() + QStringLiteral("/default")); // not a port
    const auto found = parport::findKernelPort(listKernelPorts(toPath(tmp.path())), uint16_t(base));
    // No match is turned into -1 so that one column can hold both outcomes.
    QCOMPARE(found ? found->number : -1, number);
}

QTEST_GUILESS_MAIN(TestParportKernelPorts)
#include "tst_parport_kernel_ports.moc"
