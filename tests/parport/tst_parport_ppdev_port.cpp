// SPDX-License-Identifier: GPL-3.0-or-later
// The ppdev port on things that are no port: a missing node and a plain file.
// Neither is changed, and the failure names the step.
#include "ppdev_port.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace parport;

Q_DECLARE_METATYPE(parport::DataLines)

class TestParportPpdevPort : public QObject
{
    Q_OBJECT

private slots:
    void missingNodeDoesNotOpen();
    void plainFileCannotBeClaimed_data();
    void plainFileCannotBeClaimed();
};

void TestParportPpdevPort::missingNodeDoesNotOpen()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    Failure failure;
    const QByteArray path = QFile::encodeName(tmp.filePath(QStringLiteral("parport0")));
    QVERIFY(!PpdevPort::open(path.toStdString(), DataLines::Output, &failure));
    QCOMPARE(failure.err, ENOENT);
    QCOMPARE(QByteArray(failure.step), QByteArray("open"));
}

void TestParportPpdevPort::plainFileCannotBeClaimed_data()
{
    QTest::addColumn<DataLines>("lines");
    QTest::newRow("data lines as found") << DataLines::AsFound;
    QTest::newRow("data lines driving") << DataLines::Output;
}

// A plain file opens, but the first port request is refused; the registers
// stay silent and the file keeps its bytes.
void TestParportPpdevPort::plainFileCannotBeClaimed()
{
    QFETCH(DataLines, lines);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("parport0"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("untouched");
    }
    Failure failure;
    auto port = PpdevPort::open(QFile::encodeName(path).toStdString(), lines, &failure);
    QVERIFY(port);
    QVERIFY(!port->claim());
    QCOMPARE(port->failure().err, ENOTTY);
    QCOMPARE(QByteArray(port->failure().step), QByteArray("PPEXCL"));
    QCOMPARE(port->readData(), std::optional<uint8_t>());
    QVERIFY(!port->writeData(0xFF));
    QVERIFY(!port->writeControl(0x0F));
    port.reset();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("untouched"));
}

QTEST_GUILESS_MAIN(TestParportPpdevPort)
#include "tst_parport_ppdev_port.moc"
