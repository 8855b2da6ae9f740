// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's first panel in the real window: playing or stopped, the
// rows and the step, the plugin or why there is none, the file and its
// modified mark; a remembered plugin that fails to load again is named there
// without a box.
#include "main_window_fixture.h"

#include "settings_names.h"
#include "settings_store.h"
#include "threaded_timer.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using namespace rivelta;

// Each test drives a real MainWindow through its actions and keys, with a fake prompter answering
// the file dialogs, and compares the whole text of panel 0. The tests share m_dir, which holds the
// saved song and the plugin's status file, and the process environment, through which the test
// plugins are told what to report.
class TestStatusState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void states_data();
    void states();
    void failedReloadIsNamed();
    void pluginsOwnLineStandsForItsName();

private:
    QTemporaryDir m_dir;
};

namespace {
// One user action each; a row of states_data lists the ones to carry out, in order.
enum class Step { None, Play, LoadPlugin, Draw, DrawByKey, Undo, SaveAs, PlayStopped };
}
// Lets QTest carry the list in a data column. It has to stand at global scope, outside the unnamed
// namespace, and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(QList<Step>)

void TestStatusState::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must be set before a test loads BRX_Recorder.so: this is the name the panel is expected to
    // show for it in states and failedReloadIsNamed.
    qputenv("RIVELTA_RECORDER_NAME", "Network (sACN)");
}

void TestStatusState::states_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("shown");
    // The texts hold an arrow and dashes outside ASCII, hence fromUtf8. An untouched new pattern
    // has no trailing asterisk.
    QTest::newRow("start") << QList<Step>{} << QString::fromUtf8("Stopped → No output plugin — Untitled");
    QTest::newRow("plugin") << QList<Step>{Step::LoadPlugin}
                            << QString::fromUtf8("Stopped → Network (sACN) — Untitled");
    // The untouched pattern plays from row 1 to row 1 at 100 ms, so these numbers also pin its
    // default range and speed.
    QTest::newRow("playing") << QList<Step>{Step::LoadPlugin, Step::Play}
                             << QString::fromUtf8("Playing rows 1–1, 100 ms a step → Network (sACN) — Untitled");
    QTest::newRow("playing, no plugin") << QList<Step>{
        Step::Play} << QString::fromUtf8("Playing rows 1–1, 100 ms a step → No output plugin — Untitled");
    QTest::newRow("drawn") << QList<Step>{Step::Draw} << QString::fromUtf8("Stopped → No output plugin — Untitled*");
    QTest::newRow("drawn by key") << QList<Step>{Step::DrawByKey}
                                  << QString::fromUtf8("Stopped → No output plugin — Untitled*");
    // Undoing the only edit brings the pattern back to its unmodified state, so the asterisk must
    // go again.
    QTest::newRow("drawn, undone") << QList<Step>{Step::Draw, Step::Undo}
                                   << QString::fromUtf8("Stopped → No output plugin — Untitled");
    // The mark is measured against the last save, not against the empty pattern: the undo takes
    // back only the second draw and lands on what song.LTP holds.
    QTest::newRow("saved, drawn, undone") << QList<Step>{Step::Draw, Step::SaveAs, Step::Draw, Step::Undo}
                                          << QString::fromUtf8("Stopped → No output plugin — song.LTP");
    // Saves to the same song.LTP as the row before, so here the file already exists.
    QTest::newRow("saved") << QList<Step>{Step::Draw, Step::SaveAs}
                           << QString::fromUtf8("Stopped → No output plugin — song.LTP");
    QTest::newRow("stopped again") << QList<Step>{Step::Play, Step::PlayStopped}
                                   << QString::fromUtf8("Stopped → No output plugin — Untitled");
}

void TestStatusState::states()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, shown);
    MainWindowFixture f;
    MainWindow &form = *f.form;
    for (Step step : steps) {
        switch (step) {
        case Step::None:
            break;
        case Step::Play:
            QTest::keyClick(&form, Qt::Key_F5);
            break;
        case Step::PlayStopped:
            QTest::keyClick(&form, Qt::Key_Escape);
            break;
        case Step::LoadPlugin:
            // The file name is queued before the action is triggered, because the load asks the
            // prompter for it during the trigger. SaveAs below keeps the same order.
            f.prompter.files << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Recorder.so");
            seam(form).action("pluginLoadAction")->trigger();
            break;
        case Step::Draw:
            // Column 3 of row 1, which is channel 4 as columns count from 0. A click toggles the
            // cell, so a second Draw also changes the pattern.
            f.click(3, 1);
            break;
        case Step::DrawByKey:
            f.grid()->setFocus();
            QTest::keyClick(f.grid(), Qt::Key_Down); // toggles the cell it lands on
            break;
        case Step::Undo:
            seam(form).action("undoAction")->trigger();
            break;
        case Step::SaveAs:
            f.prompter.files << m_dir.filePath("song.LTP");
            seam(form).action("saveAsAction")->trigger();
            break;
        }
    }
    // Retries until the text matches, as the panel need not be up to date the moment the last step
    // returns.
    QTRY_COMPARE(seam(form).statusBar()->panelText(0), shown);
}

void TestStatusState::failedReloadIsNamed()
{
    // Declared before the window so that the folder outlives it: the window reads its settings
    // here and may save them again when it is destroyed.
    QTemporaryDir config;
    // Has to be set before the store is opened, so that the test writes to the temporary folder
    // and the window made below reads the same settings.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    {
        SettingsStore store;
        QVERIFY(store.openKey(settings::kKeyPath, true));
        // The reload comes last: the reads before it must find their values.
        for (const QString &name : {settings::kMainFormLeft, settings::kMainFormTop})
            store.writeInteger(name, 100);
        for (const QString &name : {settings::kMainFormWidth, settings::kMainFormHeight})
            store.writeInteger(name, 520);
        for (const QString &name : {settings::kBRXPDir, settings::kLTPDir})
            store.writeText(name, config.path());
        // Names the plugin as the one remembered from an earlier run, which makes the window try
        // to load it while it is being constructed.
        store.writeText(settings::kBRXPFilename, QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Broken.so"));
    }
    // The window keeps a pointer to the prompter, so the prompter is declared first and destroyed
    // last.
    FakePrompter prompter;
    MainWindow form(&prompter);
    // Checked without waiting: the reload has been tried and has failed by the time the
    // constructor returns, leaving no plugin in the host.
    QCOMPARE(seam(form).pluginHost().count(), 0);
    QVERIFY(prompter.messages.isEmpty());
    // The failure is told by the file name alone, without its folder, in brackets after the usual
    // text for no plugin.
    QCOMPARE(seam(form).statusBar()->panelText(0),
             QString::fromUtf8("Stopped → No output plugin (BRX_Broken.so could not be loaded) — Untitled"));

    // Loading another plugin by hand clears the old complaint.
    prompter.files << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Recorder.so");
    seam(form).action("pluginLoadAction")->trigger();
    QCOMPARE(seam(form).statusBar()->panelText(0), QString::fromUtf8("Stopped → Network (sACN) — Untitled"));
}

// A plugin that says how it is (BRX_getstatus) is shown by what it says: read
// at the load, after Configure, and while playing; one without is shown by
// its name (the rows above).
void TestStatusState::pluginsOwnLineStandsForItsName()
{
    const QString statusFile = m_dir.filePath("status");
    // Replaces the status file with a single line: a number, a space and the text to show. The
    // QFile closes at the end of each call, so the line is on disk before the window next asks the
    // plugin.
    const auto answer = [&](const QByteArray &codeAndLine) {
        QFile f(statusFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(codeAndLine + '\n');
    };
    // Set, and the first answer written, before the plugin is loaded, since the status is already
    // read at the load.
    qputenv("RIVELTA_RECORDER_STATUS", QFile::encodeName(statusFile));
    answer("1 Network: not configured: nothing is sent");
    MainWindowFixture f;
    MainWindow &form = *f.form;
    f.prompter.files << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Status.so");
    seam(form).action("pluginLoadAction")->trigger();
    // Only the text after the number is shown, and it takes the place of the plugin's name.
    QCOMPARE(seam(form).statusBar()->panelText(0),
             QString::fromUtf8("Stopped → Network: not configured: nothing is sent — Untitled"));

    // The new answer is written before Configure is triggered; the panel must show it as soon as
    // the action returns.
    answer("0 Network: sending sACN universe 1 to 127.0.0.1:5568");
    seam(form).action("pluginConfigureAction")->trigger();
    QCOMPARE(seam(form).statusBar()->panelText(0),
             QString::fromUtf8("Stopped → Network: sending sACN universe 1 to 127.0.0.1:5568 — Untitled"));

    QTest::keyClick(&form, Qt::Key_F5);
    // Written once playing has begun and with no action after it, so only the window's own reading
    // during play can pick it up. That takes a moment, hence the retrying compare.
    answer("3 Network: failing: Sending to 127.0.0.1:5568 failed");
    QTRY_COMPARE(seam(form).statusBar()->panelText(0),
                 QString::fromUtf8("Playing rows 1–1, 100 ms a step → Network: failing: Sending to "
                                   "127.0.0.1:5568 failed — Untitled"));
    // Playing stops before the variable is removed, so the status is not read during play without
    // its file.
    QTest::keyClick(&form, Qt::Key_Escape);
    qunsetenv("RIVELTA_RECORDER_STATUS");
}

QTEST_MAIN(TestStatusState)
#include "tst_status_state.moc"
