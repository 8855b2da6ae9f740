// SPDX-License-Identifier: GPL-3.0-or-later
// The built BRX_Network loaded through the real plugin host, driven by the
// real playback tick, on 127.0.0.1 only.
#include "plugin_host.h"
#include "brx_plugin.h"
#include "loopback_receiver.h"
#include "pattern.h"
#include "row_store.h"
#include "step_rows.h"
#include "wire_format.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPlugin = QStringLiteral(RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so");
// The same sixteen bytes as the dashed cid line in settingsText, so the two must be changed
// together.
const QByteArray kCid = QByteArray::fromHex("0123456789abcdef0123456789abcdef");

// Written as a user's file would be, not by the plugin's own code.
QByteArray settingsText(const QString &protocol, const QString &host, int universe)
{
    // The two-argument call fills %1 and %2 in one pass, and the next call fills the remaining %3.
    // The text ends with a newline so that a test can append another key, such as maxrate, as a
    // line of its own.
    return QStringLiteral("version=1\nprotocol=%1\ndelivery=unicast\nhost=%2\nuniverse=%3\n"
                          "start=1\nvalues=levels\ninterface=\n"
                          "cid=01234567-89ab-cdef-0123-456789abcdef\n")
        .arg(protocol, host)
        .arg(universe)
        .toUtf8();
}

// Works out the expected levels apart from the plugin's own conversion. Short rows are padded with
// '0' to 32 channels, and adding 4 before the integer division by 9 rounds to nearest: digit 5
// gives (1275 + 4) / 9 = 142, where 1275 / 9 alone would give 141.
QByteArray levelsOf(const QByteArray &digits)
{
    QByteArray out;
    for (char d : digits.leftJustified(32, '0'))
        out += char(((d - '0') * 255 + 4) / 9);
    return out;
}

} // namespace

// Every test follows the same order: write a settings file or leave it out, load the plugin, then
// play ticks or open Configure. The host and the configuration directory are shared by all tests,
// so cleanup has to return both to the empty state. The receivers bind the standard ports, since
// the settings file has no key for a port in these tests.
class TestNetworkHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // This must be set before any test loads the plugin, so that it looks for its settings in
        // the temporary directory and not in the user's own. The subdirectory is made here because
        // opening a file for writing does not create missing directories.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QVERIFY(QDir().mkpath(m_config.filePath("Rivelta")));
    }

    void cleanup()
    {
        // Runs after failed tests too. The plugins are released first, so that none is still
        // loaded when its settings file goes, and the next test starts with no plugin and no file.
        m_host.freeAll();
        QFile::remove(settingsPath());
    }

    void playbackSendsEachStepOnceAndDoneEndsTheStream()
    {
        writeSettings(settingsText("sacn", "127.0.0.1", 1));
        LoopbackReceiver rx(5568);
        QVERIFY2(rx.isBound(), qPrintable(rx.error()));
        QVERIFY(m_host.load(kPlugin));
        QCOMPARE(m_host.count(), 1);
        QCOMPARE(m_host.name(1), QString("Network (sACN / Art-Net)"));
        QCOMPARE(int(m_host.channelCount(1)), 32);

        StepPlayer player(m_host);
        // The second row is shorter than the first, so channels 2 to 4 must fall back to 0. That
        // makes the second packet differ from the first in more than one slot.
        player.load({"1357", "9"});
        player.step();
        player.step();
        const auto a = rx.receive(2000), b = rx.receive(2000);
        QVERIFY(a && b);
        QCOMPARE(wire::sacnLayoutProblem(a->bytes), QString());
        QCOMPARE(wire::sacn(a->bytes).cid, kCid);
        QCOMPARE(wire::sacn(a->bytes).levels.toHex(), levelsOf("1357").toHex());
        QCOMPARE(wire::sacn(b->bytes).levels.toHex(), levelsOf("9").toHex()); // not a copy of the first
        QCOMPARE(wire::sacn(b->bytes).sequence, wire::sacn(a->bytes).sequence + 1);

        m_host.freeAll();
        QList<ReceivedPacket> rest;
        // The wait of 1200 ms is longer than the keep-alive gap of about 900 ms. A stream that had
        // not ended would keep this loop going, so leaving it shows that the sender has fallen
        // silent.
        while (auto p = rx.receive(1200))
            rest.append(*p);
        // Repeats of the last look may come before the end, so only the last four packets are
        // fixed: one blackout with all 32 levels at 0, then three with the stream-terminated
        // option, 0x40.
        QVERIFY(rest.size() >= 4);
        QCOMPARE(wire::sacn(rest[rest.size() - 4].bytes).levels, QByteArray(32, '\0'));
        for (int i = rest.size() - 3; i < rest.size(); ++i)
            QCOMPARE(wire::sacn(rest[i].bytes).options, 0x40);
    }

    void ticksGoOnWhileTheDialogIsOpen()
    {
        writeSettings(settingsText("artnet", "127.0.0.1", 0));
        LoopbackReceiver rx(6454);
        QVERIFY2(rx.isBound(), qPrintable(rx.error()));
        QVERIFY(m_host.load(kPlugin));
        StepPlayer player(m_host);
        player.load({"9"});
        QString status;
        // The timer is started before showAbout because that call blocks in the dialog's own event
        // loop. The callback runs inside that loop, and its reject is what lets showAbout return.
        // The captured locals stay valid because this function is still waiting there.
        QTimer::singleShot(100, [&] {
            player.step(); // the host's timer reaches the plugin inside its modal loop
            QWidget *dialog = QApplication::activeModalWidget();
            if (auto *label = dialog ? dialog->findChild<QLabel *>("statusLabel") : nullptr)
                status = label->text();
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
        });
        m_host.showAbout(1);
        QVERIFY2(status.contains("Art-Net Port-Address 0 to 127.0.0.1:6454"), qPrintable(status));
        const auto p = rx.receive(2000);
        QVERIFY(p);
        QCOMPARE(wire::artnetLayoutProblem(p->bytes), QString());
        // Digit 9 becomes 255 on channel 1, and channel 2, absent from the row, becomes 0.
        QCOMPARE(wire::artdmx(p->bytes).levels.left(2), QByteArray("\xff\x00", 2));
    }

    void aBroadcastAddressInTheFileIsRefusedWithItsReason()
    {
        // The dialog refuses a network's broadcast address; a hand-edited
        // file must meet the same check. Nothing is sent, so no receiver.
        QString broadcast;
        // Takes the first IPv4 broadcast address of any interface. The address depends on the
        // machine, so the expected message is built from it, and a machine without one skips the
        // test.
        for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces())
            for (const QNetworkAddressEntry &e : nif.addressEntries())
                if (broadcast.isEmpty() && !e.broadcast().isNull()
                    && e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    broadcast = e.broadcast().toString();
        if (broadcast.isEmpty())
            QSKIP("no network with a broadcast address here");
        writeSettings(settingsText("artnet", broadcast, 0));
        QVERIFY(m_host.load(kPlugin));
        StepPlayer player(m_host);
        player.load({"9"});
        player.step();
        const QString status = statusShownByConfigure();
        QVERIFY2(status
                     == "Cannot send: " + broadcast + " is a broadcast address; enter the address of one controller.",
                 qPrintable(status));
    }

    // What the plugin tells the host of itself, from its settings file:
    // a hand-edited file that it refuses is a failure with its reason, never
    // a silent show. Nothing is sent in any row (no tick is played).
    void statusFromTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        // The valid file is the base for the frame rate rows. Each adds one bad line to it, so the
        // refusal can come only from that line.
        const QByteArray loopback = settingsText("sacn", "127.0.0.1", 1);
        const QString frameRate = "Network: failing: BRX_Network.conf: The maximum frame rate must be from 1 to "
                                  "1000 frames a second, or the standard rate. Nothing is sent.";
        QTest::newRow("no file") << QByteArray() << int(BRX_STATUS_NOT_CONFIGURED)
                                 << "Network: not configured: nothing is sent";
        QTest::newRow("loopback") << loopback << int(BRX_STATUS_OK)
                                  << "Network: sending sACN universe 1 to 127.0.0.1:5568";
        QTest::newRow("frame rate above 1000") << loopback + "maxrate=5000\n" << int(BRX_STATUS_FAILING) << frameRate;
        QTest::newRow("frame rate 0") << loopback + "maxrate=0\n" << int(BRX_STATUS_FAILING) << frameRate;
        QTest::newRow("frame rate not a number") << loopback + "maxrate=fast\n" << int(BRX_STATUS_FAILING) << frameRate;
        QTest::newRow("broadcast to all")
            << settingsText("artnet", "255.255.255.255", 0) << int(BRX_STATUS_FAILING)
            << "Network: failing: BRX_Network.conf: 255.255.255.255 is not the address of one controller; "
               "Art-Net and sACN data are sent to one receiver at a time. Nothing is sent.";
        QTest::newRow("universe 0 for sACN")
            << settingsText("sacn", "127.0.0.1", 0) << int(BRX_STATUS_FAILING)
            << "Network: failing: BRX_Network.conf: The sACN universe must be from 1 to 63999. Nothing is sent.";
        QTest::newRow("a key missing") << QByteArray("version=1\nprotocol=sacn\n") << int(BRX_STATUS_FAILING)
                                       << "Network: failing: BRX_Network.conf: The settings file is damaged. "
                                          "Nothing is sent.";
    }
    void statusFromTheSettingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, state);
        QFETCH(QString, line);
        // A null array means that no file is written, which is not the same as an empty file. With
        // no tick and no dialog between load and status, the reported state can come only from the
        // settings.
        if (!file.isNull())
            writeSettings(file);
        QVERIFY(m_host.load(kPlugin));
        const rivelta::PluginStatus status = m_host.status(1);
        QVERIFY(status.reported);
        // The line is compared before the state, because a failed comparison ends the test and the
        // text tells more about what went wrong.
        QCOMPARE(status.line, line);
        QCOMPARE(int(status.state), state);
    }

    // Saving in Configure is read at once: the refusal is gone.
    void savingInConfigureClearsTheFilesProblem()
    {
        // The file is valid but for the frame rate, so the plugin starts out refusing it. The host
        // and universe are already right, and saving the dialog is the only thing that can change
        // the state.
        writeSettings(settingsText("sacn", "127.0.0.1", 1) + "maxrate=5000\n");
        QVERIFY(m_host.load(kPlugin));
        QCOMPARE(m_host.status(1).state, rivelta::PluginState::Failing);
        QTimer::singleShot(100, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *host = dialog->findChild<QLineEdit *>("hostEdit");
            QVERIFY(host);
            host->setText("127.0.0.1");
            // The dialog is known here only as a QWidget, so accept is called by name through the
            // meta-object. It takes the same path as the user's OK, including the dialog's own
            // checks and saving.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_host.showAbout(1);
        // Compares the whole status at once: reported, state and line. An Ok state that still
        // carried the old refusal text would fail.
        QCOMPARE(m_host.readStatus(1),
                 (rivelta::PluginStatus{true, rivelta::PluginState::Ok,
                                        "Network: sending sACN universe 1 to 127.0.0.1:5568"}));
    }

    void unconfiguredSendsNothingAndSaysSo()
    {
        // Both ports are watched because, with nothing configured, a packet in either protocol
        // would be wrong.
        LoopbackReceiver sacnRx(5568), artRx(6454);
        QVERIFY(sacnRx.isBound() && artRx.isBound());
        QVERIFY(m_host.load(kPlugin));
        StepPlayer player(m_host);
        player.load({"1", "0"});
        for (int i = 0; i < 4; ++i)
            player.step();
        const QString status = statusShownByConfigure(); // and Cancel: still nothing configured
        QVERIFY2(status.contains("Not configured"), qPrintable(status));
        m_host.freeAll();
        QVERIFY(!sacnRx.receive(1000));
        // No further wait is needed: the second spent on the other socket has also given this one
        // time to receive.
        QVERIFY(!artRx.receive(0));
        QVERIFY(!QFile::exists(settingsPath())); // Cancel saved nothing
    }

private:
    // Opens Configure as the menu does, reads the status line, cancels.
    QString statusShownByConfigure()
    {
        QString status;
        QTimer::singleShot(100, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (auto *label = dialog ? dialog->findChild<QLabel *>("statusLabel") : nullptr)
                status = label->text();
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
        });
        m_host.showAbout(1);
        return status;
    }
    // This must be the path where the plugin itself looks under XDG_CONFIG_HOME; otherwise every
    // test would run as if unconfigured.
    QString settingsPath() const { return m_config.filePath("Rivelta/BRX_Network.conf"); }
    void writeSettings(const QByteArray &text)
    {
        // Opening for writing empties an older file, and the QFile closes when it goes out of
        // scope, so the full text is on disk before the caller loads the plugin.
        QFile f(settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Declared before the host, so it is destroyed after it: the directory outlives any plugin
    // still loaded.
    QTemporaryDir m_config;
    rivelta::PluginHost m_host;
};

// A full QApplication is needed here, since Configure opens a real dialog.
QTEST_MAIN(TestNetworkHost)
#include "tst_network_host.moc"
