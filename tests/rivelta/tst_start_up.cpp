// SPDX-License-Identifier: GPL-3.0-or-later
// What the window does with what the program was started with: a pattern
// named on the command line, and where Hardware Output > Load first looks.
#include "ltp_file.h"
#include "main_window_fixture.h"
#include "save_probe.h"
#include "shipped_path.h"
#include "status_bar.h"

#include <QAction>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using rivelta::MainWindowFixture;
using rivelta::Prompter;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Stops a save as a kill would, once 4 bytes of the new contents are written.
struct Killed
{};
void killAfterFourBytes(rivelta::SaveStage stage, qint64 bytes)
{
    if (stage == rivelta::SaveStage::ContentsWriting && bytes >= 4)
        throw Killed{};
}

// Saves rows over path (a file with a second hard link, so saved in place)
// and stops the save part way: the file is left cut, its journal beside it.
void cutSave(const QString &path)
{
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + ".link").constData()) == 0);
    rivelta::RowStore rows;
    for (int i = 0; i < 3000; ++i)
        rows.append(QByteArray(32, '7'));
    rivelta::setSaveProbe(killAfterFourBytes);
    bool stopped = false;
    try {
        rivelta::saveLtpFile(path, rows, {1, 1, 700});
    } catch (const Killed &) {
        stopped = true;
    }
    rivelta::setSaveProbe(nullptr);
    QVERIFY(stopped);
}

QString statusText(rivelta::MainWindow &form)
{
    return seam(form).statusBar()->panelText(0);
}

QStringList rowsOf(const rivelta::Pattern &pattern)
{
    QStringList rows;
    for (int r = 0; r < pattern.rowCount(); ++r)
        rows << QString::fromLatin1(pattern.row(r));
    return rows;
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void startFileAsFileOpen_data();
    void startFileAsFileOpen();
    void missingStartFileIsReported();
    void loadStartsInTheFolderOfShippedOutputPlugins();
    void cutSaveIsRolledBack_data();
    void cutSaveIsRolledBack();
    void settingsThatCannotBeSavedAreSaid();
};

void TestStartUp::cutSaveIsRolledBack_data()
{
    QTest::addColumn<bool>("atStart"); // else when the file is opened
    QTest::newRow("at start") << true;
    QTest::newRow("at open") << false;
}

// A save cut off (killed) is undone at the next start, or when the file is
// opened, and the status bar says so.
void TestStartUp::cutSaveIsRolledBack()
{
    QFETCH(bool, atStart);
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    const QString path = dir.filePath("show.LTP");
    const QByteArray old("1111\r\n0110\r\n0001\r\n*Start=2\r\n*Stop=2\r\n*Speed=123\r\n");
    writeBytes(path, old);
    cutSave(path);
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::ReadOnly));
    QVERIFY(cut.readAll() != old);
    cut.close();
    const QString notice = QStringLiteral("show.LTP was put back as it was before a save that was cut off");
    // Without the state folder's link to the journal only an open finds it.
    if (!atStart)
        QVERIFY(QDir(dir.filePath("state")).removeRecursively());

    MainWindowFixture f;
    if (!atStart) {
        QVERIFY(!statusText(*f.form).contains(notice));
        f.prompter.files << path;
        seam(*f.form).action("openAction")->trigger();
        QCOMPARE(rowsOf(f.pattern()),
                 (QStringList{"11110000000000000000000000000000", "01100000000000000000000000000000",
                              "00010000000000000000000000000000"}));
    }
    QVERIFY2(statusText(*f.form).startsWith(notice + QStringLiteral(" \u2014 ")), qPrintable(statusText(*f.form)));
    QVERIFY(cut.open(QIODevice::ReadOnly));
    QCOMPARE(cut.readAll(), old);
    QVERIFY(f.prompter.messages.isEmpty());
    // The next file command clears it.
    seam(*f.form).action("newAction")->trigger();
    QVERIFY(!statusText(*f.form).contains(notice));
    qunsetenv("XDG_STATE_HOME");
}

// Settings that cannot be saved are said once, at start, in the status bar:
// a folder below a regular file (which no user may write, root included).
void TestStartUp::settingsThatCannotBeSavedAreSaid()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a file");
    writeBytes(file, "x");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(file + "/config"));
    rivelta::FakePrompter prompter;
    {
        rivelta::MainWindow form(&prompter);
        QCOMPARE(statusText(form),
                 QStringLiteral("Settings cannot be saved in %1/config/Rivelta: Not a directory"
                                " \u2014 Stopped \u2192 No output plugin \u2014 Untitled")
                     .arg(file));
    }
    qputenv("XDG_CONFIG_HOME", config);
    QVERIFY(prompter.messages.isEmpty());
}

void TestStartUp::startFileAsFileOpen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");
    QTest::newRow("a pattern") << QByteArray("1111\r\n0110\r\n0001\r\n*Start=2\r\n*Stop=2\r\n*Speed=123\r\n") << true;
    QTest::newRow("bad value") << QByteArray("1\r\n0\r\n*Start=9\r\n*Speed=1\r\n*Stop=7 \r\n") << false;
    QTest::newRow("no pattern line") << QByteArray("*Start=9\r\n*Speed=1\r\n") << false;
    QTest::newRow("a NUL byte") << QByteArray("11\0"
                                              "1\r\n*Start=1\r\n",
                                              15)
                                << false;
}

// The pattern named at start ends as File > Open leaves the same file: the
// same rows and current file, or the same box and the default pattern.
void TestStartUp::startFileAsFileOpen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath("start.LTP");
    writeBytes(path, bytes);

    MainWindowFixture byMenu;
    const QStringList defaultRows = rowsOf(byMenu.pattern());
    byMenu.prompter.files << path;
    seam(*byMenu.form).action("openAction")->trigger();

    MainWindowFixture atStart;
    atStart.form->openStartFile(path);

    QCOMPARE(atStart.prompter.messageTexts(), byMenu.prompter.messageTexts());
    QCOMPARE(atStart.prompter.messageTexts().isEmpty(), loads);
    if (!loads)
        QCOMPARE(atStart.prompter.messages[0].caption, QStringLiteral("Rivelta"));
    QCOMPARE(rowsOf(atStart.pattern()), rowsOf(byMenu.pattern()));
    QCOMPARE(rowsOf(atStart.pattern()) == defaultRows, !loads);
    QCOMPARE(atStart.pattern().speed(), byMenu.pattern().speed());
    QCOMPARE(seam(*atStart.form).currentFileName(), loads ? path : QString());
    QCOMPARE(atStart.pattern().modified(), false);
}

void TestStartUp::missingStartFileIsReported()
{
    QTemporaryDir dir;
    MainWindowFixture f;
    const QStringList defaultRows = rowsOf(f.pattern());
    f.form->openStartFile(dir.filePath("gone.LTP"));
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages[0].caption, QStringLiteral("Rivelta"));
    QCOMPARE(f.prompter.messages[0].icon, Prompter::Icon::Error);
    QCOMPARE(rowsOf(f.pattern()), defaultRows);
    QVERIFY(seam(*f.form).currentFileName().isEmpty());
}

// With no folder saved, Load opens among the shipped plugins (here the build
// tree's, as the test program is not installed); once a plugin was loaded
// from elsewhere, the next run starts there.
void TestStartUp::loadStartsInTheFolderOfShippedOutputPlugins()
{
    const QString shipped = rivelta::shippedOutputPluginFolder(QCoreApplication::applicationDirPath());
    QCOMPARE(shipped, QStringLiteral(RIVELTA_PLUGIN_OUT_DIR));
    const QString plugin = QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Minimal.so");

    MainWindowFixture f;
    f.prompter.files << plugin;
    seam(*f.form).action("pluginLoadAction")->trigger();
    QCOMPARE(f.prompter.dialogs.size(), 1);
    QCOMPARE(f.prompter.dialogs[0].state.initialDir, shipped);
    QVERIFY(seam(*f.form).action("pluginUnloadAction")->isEnabled());
    seam(*f.form).action("pluginUnloadAction")->trigger();
    f.form.reset(); // the run ends and saves the folder

    f.form = std::make_unique<rivelta::MainWindow>(&f.prompter);
    seam(*f.form).action("pluginLoadAction")->trigger(); // cancelled
    QCOMPARE(f.prompter.dialogs.size(), 2);
    QCOMPARE(f.prompter.dialogs[1].state.initialDir, QStringLiteral(RIVELTA_TEST_PLUGIN_DIR));
}

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
