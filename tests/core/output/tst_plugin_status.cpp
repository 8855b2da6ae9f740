// SPDX-License-Identifier: GPL-3.0-or-later
// A plugin's word on how it is (BRX_getstatus): what the host makes of the
// answer, when it asks (at the load, on request, at most once a second while
// playing), and plugins without the export, through the real loader.
#include "plugin_host.h"
#include "plugin_status.h"
#include "plugin_status_poll.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rivelta;
using namespace std::chrono_literals;

// Declared so that QVariant can hold both types, which the test tables need to pass them from
// addColumn to QFETCH.
Q_DECLARE_METATYPE(rivelta::PluginState)
Q_DECLARE_METATYPE(rivelta::PluginStatus)

namespace {

QString pluginPath(const QString &name)
{
    // The folder macro has to expand to a string literal, because it is joined to the slash at
    // compile time.
    return QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + name + QStringLiteral(".so");
}

} // namespace

// One host and one folder serve the whole run. Tests talk to the loaded plugin through two files
// there: the status file sets its next answer, and the call log shows which exports were called
// and in what order.
class TestPluginStatus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    PluginHost m_host;

    QString statusFile() const { return m_dir.filePath(QStringLiteral("status")); }
    // What the status-reporting test plugin answers from now on.
    void answer(const QByteArray &codeAndLine)
    {
        // Truncating makes each answer replace the one before. The file is flushed and closed when
        // f goes out of scope, so the plugin can read the answer as soon as this returns. A
        // failing QVERIFY here leaves only this helper, but still marks the running test as
        // failed.
        QFile f(statusFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(codeAndLine + '\n');
    }
    QStringList log() const
    {
        QFile f(m_dir.filePath(QStringLiteral("calls.log")));
        // A log that does not exist yet counts as no calls.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The variables are set before any test loads a plugin and stay the same for the whole
        // run; only the files they name change between tests.
        qputenv("RIVELTA_RECORDER_STATUS", QFile::encodeName(statusFile()));
        qputenv("RIVELTA_RECORDER_LOG", QFile::encodeName(m_dir.filePath(QStringLiteral("calls.log"))));
        qputenv("RIVELTA_RECORDER_NAME", "Rig");
    }
    void cleanup()
    {
        // Plugins are freed before the files are removed, so anything one logs while unloading
        // goes too, and the next test counts its calls from an empty log.
        m_host.freeAll();
        QFile::remove(statusFile());
        QFile::remove(m_dir.filePath(QStringLiteral("calls.log")));
    }

    void answerIsRead_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PluginState>("state");
        QTest::addColumn<QString>("line");
        QTest::newRow("ok") << 0 << QByteArray("Rig: lit") << PluginState::Ok << "Rig: lit";
        QTest::newRow("not configured") << 1 << QByteArray("Rig: set me up") << PluginState::NotConfigured
                                        << "Rig: set me up";
        QTest::newRow("waiting") << 2 << QByteArray("") << PluginState::Waiting << "";
        QTest::newRow("failing") << 3 << QByteArray("x") << PluginState::Failing << "x";
        // A code the host does not know is no reason to look fine.
        QTest::newRow("unknown code") << 7 << QByteArray("x") << PluginState::Failing << "x";
        QTest::newRow("negative code") << -1 << QByteArray("x") << PluginState::Failing << "x";
        // Control characters count as spaces, a run of them becomes a single space, and both ends
        // are trimmed: CR LF after "Rig:" gives one space, and so does 01, space, 7f, space after
        // "up".
        QTest::newRow("control characters")
            << 0 << QByteArray("\tRig:\r\nup\x01 \x7f now  ") << PluginState::Ok << "Rig: up now";
        QTest::newRow("UTF-8") << 0 << QByteArray("Rig: \xe2\x86\x92 Z\xc3\xbcrich") << PluginState::Ok
                               << QString::fromUtf8("Rig: → Zürich");
        // The length 8 is spelled out (3 + 1 + 4 bytes) because the constructor would otherwise
        // stop at the zero and "junk" would never reach the reader.
        QTest::newRow("stops at the zero") << 0 << QByteArray("Rig\0junk", 8) << PluginState::Ok << "Rig";
        QTest::newRow("no zero: the whole buffer") << 0 << QByteArray("abc") << PluginState::Ok << "abc";
    }
    void answerIsRead()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, bytes);
        QFETCH(PluginState, state);
        QFETCH(QString, line);
        // The size leaves out the zero that QByteArray keeps behind its data, so a row's text may
        // end by count alone.
        const PluginStatus status = pluginStatusFrom(code, bytes.constData(), int32_t(bytes.size()));
        QCOMPARE(status, (PluginStatus{true, state, line}));
    }

    void shownInPlaceOfTheName_data()
    {
        QTest::addColumn<PluginStatus>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no export") << PluginStatus{} << "Rig";
        QTest::newRow("a line") << PluginStatus{true, PluginState::NotConfigured, "Rig: not configured"}
                                << "Rig: not configured";
        // With an empty line the name stands alone when all is well; waiting and failing add their
        // word to it.
        QTest::newRow("no line, ok") << PluginStatus{true, PluginState::Ok, {}} << "Rig";
        QTest::newRow("no line, waiting") << PluginStatus{true, PluginState::Waiting, {}} << "Rig: waiting";
        QTest::newRow("no line, failing") << PluginStatus{true, PluginState::Failing, {}} << "Rig: failing";
    }
    void shownInPlaceOfTheName()
    {
        QFETCH(PluginStatus, status);
        QFETCH(QString, shown);
        QCOMPARE(shownStatus(QStringLiteral("Rig"), status), shown);
    }

    void readAtLoadAndOnRequest()
    {
        answer("1 Rig: not configured: nothing is sent");
        QVERIFY(m_host.load(pluginPath(QStringLiteral("BRX_Status"))));
        // The whole log is compared, so an extra call or another order fails too. The status is
        // asked for last, after init.
        QCOMPARE(log(), QStringList({"load", "getnch", "getname", "init", "getstatus"}));
        const PluginStatus atLoad{true, PluginState::NotConfigured, "Rig: not configured: nothing is sent"};
        QCOMPARE(m_host.status(1), atLoad);

        answer("0 Rig: sending");
        QCOMPARE(m_host.status(1), atLoad); // kept until asked again
        const PluginStatus now{true, PluginState::Ok, "Rig: sending"};
        QCOMPARE(m_host.readStatus(1), now);
        QCOMPARE(m_host.status(1), now);
        // One call came from the load and one from readStatus; the three status() calls only
        // returned what was kept.
        QCOMPARE(log().count(QStringLiteral("getstatus")), 2);

        // No slot, no call.
        QCOMPARE(m_host.readStatus(2), PluginStatus{});
        QCOMPARE(m_host.readStatus(-1), PluginStatus{});
        QCOMPARE(log().count(QStringLiteral("getstatus")), 2);
    }

    void pluginsWithoutTheExportAreShownByName()
    {
        QVERIFY(m_host.load(pluginPath(QStringLiteral("BRX_Recorder"))));
        QCOMPARE(m_host.status(1), PluginStatus{});
        QCOMPARE(m_host.readStatus(1), PluginStatus{});
        QCOMPARE(shownStatus(m_host.shownName(1), m_host.status(1)), QStringLiteral("Rig"));
    }

    void aThrowingExportFailsTheStatusNotTheLoad()
    {
        QVERIFY(m_host.load(pluginPath(QStringLiteral("BRX_ThrowStatus"))));
        QCOMPARE(m_host.count(), 1);
        // The exception becomes a status: the state is Failing and the line carries the plugin's
        // name, the export and the exception's text.
        const PluginStatus status = m_host.readStatus(1);
        QCOMPARE(status.state, PluginState::Failing);
        QCOMPARE(status.line,
                 QStringLiteral("The output plugin \"Rig\" failed in BRX_getstatus: BRX_getstatus refused"));
    }

    void aLineWithoutItsZeroIsCut()
    {
        QVERIFY(m_host.load(pluginPath(QStringLiteral("BRX_StatusUnended"))));
        // The load has already read the status, so the kept line is enough to check.
        QCOMPARE(m_host.status(1).line, QString(255, u'x'));
    }

    // Simulated time: the first poll reads, then at most once a second, and
    // only a status that changed is named.
    void pollReadsAtMostOnceASecond()
    {
        answer("2 Rig: waiting for the lamp");
        QVERIFY(m_host.load(pluginPath(QStringLiteral("BRX_Status"))));
        QVERIFY(m_host.load(pluginPath(QStringLiteral("BRX_Recorder"))));
        // Reads made by the loads are subtracted, so reads() counts only those made by polling.
        const int readsAtLoad = int(log().count(QStringLiteral("getstatus")));
        const PluginStatusPoll::Clock::time_point t0{};
        // Given t0 as its last read, this poll is next due at t0 + 1s: 999ms is too early, exactly
        // 1s is not.
        PluginStatusPoll poll(t0); // read at the load
        const auto reads = [&] { return int(log().count(QStringLiteral("getstatus"))) - readsAtLoad; };

        QCOMPARE(poll.poll(m_host, t0 + 999ms), std::vector<int32_t>{});
        QCOMPARE(reads(), 0);
        QCOMPARE(poll.poll(m_host, t0 + 1s), std::vector<int32_t>{}); // read, unchanged
        QCOMPARE(reads(), 1);
        answer("0 Rig: lit");
        // The answer has changed, but the last read was at 1s, so only 500ms have passed and the
        // change stays unseen until 2s.
        QCOMPARE(poll.poll(m_host, t0 + 1500ms), std::vector<int32_t>{});
        QCOMPARE(reads(), 1);
        // The result lists slot numbers. The plugin in slot 2 has no status export and is not
        // named.
        QCOMPARE(poll.poll(m_host, t0 + 2s), std::vector<int32_t>{1});
        QCOMPARE(m_host.status(1).line, QStringLiteral("Rig: lit"));
        QCOMPARE(reads(), 2);

        PluginStatusPoll first; // no read yet: the first poll reads at once
        answer("3 Rig: gone");
        // Its timing is its own, so t0 is not too early although the other poll has reached 2s.
        // The change is measured against the status the host kept, "Rig: lit".
        QCOMPARE(first.poll(m_host, t0), std::vector<int32_t>{1});
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPluginStatus)
#include "tst_plugin_status.moc"
