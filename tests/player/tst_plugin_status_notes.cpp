// SPDX-License-Identifier: GPL-3.0-or-later
// What the player tells of a plugin's status, on simulated time, with the
// status-reporting test plugin through the real loader: a warning at the
// start, a plugin still waiting at the load given its first read to settle,
// then each line that changes, once.
#include "plugin_host.h"
#include "plugin_status_notes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rivelta;
using namespace std::chrono_literals;

// The rows steer the plugin through one status file in m_dir: answer() rewrites it, and the plugin
// is pointed to it by an environment variable.
class TestPluginStatusNotes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString statusFile() const { return m_dir.filePath(QStringLiteral("status")); }
    // Takes the status code, a space and the line, as in "2 Rig: connecting". Truncating leaves
    // only the newest answer. A failing QVERIFY here leaves this helper, not the calling test,
    // though the test is still marked as failed.
    void answer(const QString &codeAndLine)
    {
        QFile f(statusFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(codeAndLine.toUtf8() + '\n');
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before any row loads the plugin, which runs inside this process and so shares its
        // environment.
        qputenv("RIVELTA_RECORDER_STATUS", QFile::encodeName(statusFile()));
    }

    void notes_data()
    {
        QTest::addColumn<QStringList>("answers"); // at the load, at 1 s, at 2 s
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("atOneSecond");
        QTest::addColumn<QStringList>("atTwoSeconds");
        QTest::newRow("ok throughout") << QStringList{"0 Rig: lit", "0 Rig: lit", "0 Rig: lit"} << QStringList{}
                                       << QStringList{} << QStringList{};
        QTest::newRow("not configured") << QStringList{"1 Rig: not configured", "1 Rig: not configured", "0 Rig: lit"}
                                        << QStringList{"warning: Rig: not configured"} << QStringList{}
                                        << QStringList{"Rig: lit"};
        // The second failure comes without "warning: " because one was already given at the start.
        // The third answer equals the second, so nothing is said.
        QTest::newRow("failing, then failing otherwise")
            << QStringList{"3 Rig: failing: a", "3 Rig: failing: b", "3 Rig: failing: b"}
            << QStringList{"warning: Rig: failing: a"} << QStringList{"Rig: failing: b"} << QStringList{};
        QTest::newRow("waiting, settled within the first second")
            << QStringList{"2 Rig: connecting", "0 Rig: lit", "0 Rig: lit"} << QStringList{} << QStringList{"Rig: lit"}
            << QStringList{};
        // The answer never changes, yet a warning appears at one second: the start held it back,
        // and the first read found the plugin still waiting.
        QTest::newRow("waiting, still waiting")
            << QStringList{"2 Rig: connecting", "2 Rig: connecting", "2 Rig: connecting"} << QStringList{}
            << QStringList{"warning: Rig: connecting"} << QStringList{};
        QTest::newRow("waiting, then refused")
            << QStringList{"2 Rig: connecting", "3 Rig: refused", "0 Rig: lit"} << QStringList{}
            << QStringList{"warning: Rig: refused"} << QStringList{"Rig: lit"};
        // With nothing after the code, the note is made from the plugin's own name and a text for
        // the state.
        QTest::newRow("no line: the name and the state")
            << QStringList{"1 ", "1 ", "1 "} << QStringList{"warning: Recorder: not configured"} << QStringList{}
            << QStringList{};
    }
    void notes()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, atOneSecond);
        QFETCH(QStringList, atTwoSeconds);
        PluginHost host;
        answer(answers[0]);
        QVERIFY(host.load(QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Status.so")));
        // Time is passed in by hand from this point, so no row has to sleep.
        const PluginStatusNotes::Clock::time_point t0{};
        PluginStatusNotes notes(host, t0);
        QCOMPARE(notes.takeStartNotes(), atStart);
        answer(answers[1]);
        // The new answer is already in the file, so the empty result shows that poll() reads by
        // the clock and not on each call.
        QCOMPARE(notes.poll(host, t0 + 500ms), QStringList{}); // not read yet
        QCOMPARE(notes.poll(host, t0 + 1s), atOneSecond);
        answer(answers[2]);
        QCOMPARE(notes.poll(host, t0 + 1500ms), QStringList{});
        QCOMPARE(notes.poll(host, t0 + 2s), atTwoSeconds);
    }

    // Plugins without the export say nothing at all.
    void aPluginWithoutTheExportSaysNothing()
    {
        PluginHost host;
        QVERIFY(host.load(QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Recorder.so")));
        // The empty braces are the same time point as the zero used below, so the poll comes
        // exactly one second later, when a read would be due.
        PluginStatusNotes notes(host, {});
        QCOMPARE(notes.takeStartNotes(), QStringList{});
        QCOMPARE(notes.poll(host, PluginStatusNotes::Clock::time_point{} + 1s), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestPluginStatusNotes)
#include "tst_plugin_status_notes.moc"
