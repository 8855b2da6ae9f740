// SPDX-License-Identifier: GPL-3.0-or-later
// The built BRX_OLA loaded through the real plugin host and driven by the
// real playback tick, against a real olad of the test's own in a private
// network namespace (see olad_sandbox.h). What olad holds is read back from
// its web server, never through the plugin's own code.
#include "plugin_host.h"
#include "olad_sandbox.h"
#include "pattern.h"
#include "row_store.h"
#include "step_rows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The one host these tests load the plugin into, as the window holds one.
rivelta::PluginHost &host()
{
    static rivelta::PluginHost theHost;
    return theHost;
}

const QString kPlugin = QStringLiteral(RIVELTA_PLUGIN_OUT_DIR "/BRX_OLA.so");
QString g_networkProblem; // why this process has no private network, if it has none

// Slots 1..start+31 as olad should hold them.
QList<int> expectedSlots(const QByteArray &digits, int start, bool levels)
{
    QList<int> out(start - 1, 0);
    for (char d : digits.leftJustified(32, '0')) {
        const int v = d - '0';
        out.append(levels ? (v * 255 + 4) / 9 : (v ? 255 : 0));
    }
    return out;
}

QString settingsText(unsigned universe, int start, const char *values)
{
    return QStringLiteral("version=1\nuniverse=%1\nstart=%2\nvalues=%3\n").arg(universe).arg(start).arg(values);
}

// Runs fn inside the Configure dialog's modal loop, then closes the dialog.
void insideConfigure(const std::function<void(QDialog *)> &fn)
{
    QTimer::singleShot(0, [fn] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        fn(dialog);
        dialog->reject();
    });
    host().showAbout(1);
}

QString statusOf(QDialog *dialog)
{
    auto *label = dialog->findChild<QLabel *>("statusLabel");
    return label ? label->text() : QString();
}

} // namespace

class TestOlaOlad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!g_networkProblem.isEmpty())
            QSKIP(qPrintable("no private network namespace for olad: " + g_networkProblem));
        if (const QString why = m_olad.unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable("olad cannot run here: " + why));
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QVERIFY(QDir().mkpath(m_config.filePath("Rivelta")));
        QVERIFY2(m_olad.start(), qPrintable(m_olad.error()));
        QVERIFY2(m_olad.patchDummy(1), qPrintable(m_olad.error()));
    }

    void cleanup()
    {
        host().freeAll();
        QFile::remove(settingsPath());
        if (!m_olad.isRunning()) // a failed restart test must not starve the next one
            QVERIFY2(m_olad.start() && m_olad.patchDummy(1), qPrintable(m_olad.error()));
    }

    void cleanupTestCase() { m_olad.kill(); }

    void valuesReachOladAndDoneBlacksOut_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("levels");
        QTest::addColumn<QByteArray>("step");
        QTest::newRow("on/off from 1") << 1 << false << QByteArray("1010000000000000000000000000009");
        QTest::newRow("levels from 1") << 1 << true << QByteArray("0123456789");
        QTest::newRow("levels from 100") << 100 << true << QByteArray("9000000000000000000000000000001");
        QTest::newRow("on/off ending on slot 512") << 481 << false << QByteArray("10000000000000000000000000000001");
    }

    void valuesReachOladAndDoneBlacksOut()
    {
        QFETCH(int, start);
        QFETCH(bool, levels);
        QFETCH(QByteArray, step);
        writeSettings(settingsText(1, start, levels ? "levels" : "onoff"));
        QVERIFY(host().load(kPlugin));
        QCOMPARE(host().channelCount(1), uint8_t(32));
        StepPlayer player(host());
        player.load({step});
        QTRY_VERIFY(connected()); // the first frame is not lost either way; this keeps the test quick
        player.step();
        QTRY_COMPARE(m_olad.dmx(1).value_or(QList<int>{-1}), expectedSlots(step, start, levels));

        host().freeAll();
        QTRY_COMPARE(m_olad.dmx(1).value_or(QList<int>{-1}), QList<int>(start + 31, 0));
    }

    void onlyChangedFramesAreSent()
    {
        QVERIFY(host().load(kPlugin));
        QTRY_VERIFY(connected());
        StepPlayer player(host());
        player.load({"1", "1"});
        for (int i = 0; i < 5; ++i)
            player.step();
        QTRY_VERIFY(statusContains("Frames sent: 1."));
        player.load({"1", "01"});
        player.step();
        player.step();
        QTRY_VERIFY(statusContains("Frames sent: 2."));
        QTRY_COMPARE(m_olad.dmx(1).value_or(QList<int>()).mid(0, 2), (QList<int>{0, 255}));
    }

    void aFrameForAMissingUniverseArrivesOnceItIsPatched()
    {
        writeSettings(settingsText(2, 1, "onoff"));
        QVERIFY(host().load(kPlugin));
        StepPlayer player(host());
        player.load({"101"});
        player.step();
        QTRY_VERIFY(statusContains("olad has no universe 2"));
        QVERIFY2(m_olad.patchDummy(2), qPrintable(m_olad.error())); // the step is held: no new frame comes
        QTRY_COMPARE(m_olad.dmx(2).value_or(QList<int>()).mid(0, 3), (QList<int>{255, 0, 255}));
        QVERIFY(statusContains("Connected to olad. Sending channels 1 to 32 to universe 2"));
        host().freeAll();
        QVERIFY2(m_olad.patchDummy(1), qPrintable(m_olad.error()));
    }

    void aFrameWaitsForOladToStart()
    {
        m_olad.kill();
        QVERIFY(host().load(kPlugin)); // olad away: the load still succeeds
        StepPlayer player(host());
        player.load({"11"});
        player.step();
        QVERIFY2(m_olad.start(), qPrintable(m_olad.error()));
        QVERIFY2(m_olad.patchDummy(1), qPrintable(m_olad.error()));
        QTRY_COMPARE_WITH_TIMEOUT(m_olad.dmx(1).value_or(QList<int>()).mid(0, 3), (QList<int>{255, 255, 0}), 8000);
    }

    void survivesARestartMidShow()
    {
        writeSettings(settingsText(1, 1, "levels"));
        QVERIFY(host().load(kPlugin));
        StepPlayer player(host());
        player.load({"9", "5", "1", "3"});
        QTRY_VERIFY(connected());
        player.step();
        QTRY_COMPARE(m_olad.dmx(1).value_or(QList<int>()).value(0), 255);

        m_olad.kill(); // as a crash would
        // While olad is away the ticks go on, and none waits for it: not for a
        // reconnection attempt, nor for a connect timeout.
        qint64 slowest = 0;
        QElapsedTimer away;
        away.start();
        while (away.elapsed() < 2500) {
            QElapsedTimer t;
            t.start();
            player.step();
            slowest = std::max(slowest, t.elapsed());
            QTest::qWait(20);
        }
        QVERIFY2(slowest < kSlowTickMs, qPrintable(QStringLiteral("a tick took %1 ms").arg(slowest)));
        insideConfigure(
            [](QDialog *d) { QVERIFY2(statusOf(d).contains("Lost the connection to olad"), qPrintable(statusOf(d))); });

        QVERIFY2(m_olad.start(), qPrintable(m_olad.error()));
        QVERIFY2(m_olad.patchDummy(1), qPrintable(m_olad.error()));
        QTRY_VERIFY_WITH_TIMEOUT(connected(), 5000);
        // The frame shown when olad came back is sent again; then the next step arrives.
        const int shown = m_olad.dmx(1).value_or(QList<int>()).value(0, -1);
        QTRY_VERIFY(m_olad.dmx(1).value_or(QList<int>()).value(0, -1) > 0);
        player.step();
        QTRY_VERIFY(m_olad.dmx(1).value_or(QList<int>()).value(0, -1) != shown);
    }

    void doneWhileOladIsAwayReturnsAtOnce()
    {
        QVERIFY(host().load(kPlugin));
        StepPlayer player(host());
        player.load({"1"});
        player.step();
        m_olad.kill();
        QTest::qWait(300); // the plugin notices, and is between attempts
        QElapsedTimer t;
        t.start();
        host().freeAll();
        QVERIFY2(t.elapsed() < kSlowTickMs, qPrintable(QStringLiteral("done took %1 ms").arg(t.elapsed())));
    }

    void configureListsOladsUniverses()
    {
        QVERIFY(host().load(kPlugin));
        QTRY_VERIFY(connected());
        insideConfigure([](QDialog *d) {
            auto *list = d->findChild<QTreeWidget *>("universeList");
            QVERIFY(list);
            QTRY_COMPARE(list->topLevelItemCount(), 1);
            const QTreeWidgetItem *u = list->topLevelItem(0);
            QCOMPARE(u->text(0), QString("1"));
            QCOMPARE(u->text(1), QString("Universe 1"));
            QCOMPARE(u->text(2), QString("Dummy Device (output port 0)"));
            QVERIFY2(statusOf(d).startsWith("Connected to olad."), qPrintable(statusOf(d)));
        });
    }

    // What the plugin tells the host of itself (BRX_getstatus) follows olad:
    // not running, then running without the universe, then sending.
    void statusFollowsOlad()
    {
        m_olad.kill();
        writeSettings(settingsText(2, 1, "onoff"));
        QVERIFY(host().load(kPlugin));
        QTRY_COMPARE(host().readStatus(1),
                     (rivelta::PluginStatus{true, rivelta::PluginState::Waiting,
                                            "OLA: waiting: olad is not running on this computer: nothing is sent"}));
        QVERIFY2(m_olad.start(), qPrintable(m_olad.error()));
        QVERIFY2(m_olad.patchDummy(1), qPrintable(m_olad.error()));
        StepPlayer player(host());
        player.load({"1"});
        player.step(); // olad tells of the missing universe when a frame comes
        QTRY_COMPARE_WITH_TIMEOUT(
            host().readStatus(1),
            (rivelta::PluginStatus{true, rivelta::PluginState::NotConfigured,
                                   "OLA: not configured: olad has no universe 2: nothing is sent"}),
            8000);
        QVERIFY2(m_olad.patchDummy(2), qPrintable(m_olad.error()));
        QTRY_COMPARE_WITH_TIMEOUT(
            host().readStatus(1),
            (rivelta::PluginStatus{true, rivelta::PluginState::Ok, "OLA: sending to universe 2 from address 1"}), 8000);
        host().freeAll();
        QVERIFY2(m_olad.patchDummy(1), qPrintable(m_olad.error()));
    }

    void configureSaysWhenOladIsNotRunning()
    {
        m_olad.kill();
        QVERIFY(host().load(kPlugin));
        insideConfigure([](QDialog *d) {
            QTRY_VERIFY2(statusOf(d).startsWith("olad is not running on this computer"), qPrintable(statusOf(d)));
            QVERIFY(statusOf(d).contains("sudo systemctl start olad"));
        });
    }

private:
    // Far above a tick's cost, far below the one-second retry or any connect
    // timeout: catches a wait on olad, not slowness (bench/ola measures that).
    static constexpr qint64 kSlowTickMs = 50;

    bool statusContains(const QString &text)
    {
        bool yes = false;
        insideConfigure([&](QDialog *d) { yes = statusOf(d).contains(text); });
        return yes;
    }
    bool connected() { return statusContains("Connected to olad."); }

    QString settingsPath() const { return m_config.filePath("Rivelta/BRX_OLA.conf"); }
    void writeSettings(const QString &text)
    {
        QFile f(settingsPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir m_config;
    oladtest::OladSandbox m_olad;
};

int main(int argc, char **argv)
{
    // Before any thread exists, so every thread and olad share the namespace.
    g_networkProblem = oladtest::EnterPrivateNetwork();
    QApplication app(argc, argv);
    TestOlaOlad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ola_olad.moc"
