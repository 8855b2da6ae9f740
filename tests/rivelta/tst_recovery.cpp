// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: a window with unsaved edits, killed, leaves a copy that
// the next window offers back; a clean save or exit leaves none; an
// unchanged pattern is not copied again.
#include "fake_prompter.h"
#include "ltp_writer.h"
#include "main_window_test_seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace rivelta;

namespace {

// Handed to the window through the environment in init() and compared with its timer later. Short,
// so that waiting for several ticks stays quick.
constexpr int kIntervalMs = 50;
const QByteArray kFileC = "1111\r\n0110\r\n0001\r\n*Start=2\r\n*Stop=2\r\n*Speed=123\r\n";

// Builds the file text from the window's present pattern, so copies and saved files can be
// compared with it byte for byte.
QByteArray textOf(MainWindow &m)
{
    const Pattern &p = seam(m).pattern();
    return ltpText(p.rows(), {p.startRow(), p.stopRow(), p.speed()});
}

// A file that cannot be opened gives empty bytes, so a polling comparison simply tries again.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because QVERIFY leaves by a plain return. The file is flushed and closed at the end
// of the function, before the caller opens it elsewhere.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Windows here find their copies through the environment set in init(), which a child process
// inherits too. That is how a copy left by the killed tool is met by a window in this process.
class TestRecovery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString recoveryFolder() const { return m_dir.filePath("state/rivelta/recovery"); }
    QStringList copies() const { return QDir(recoveryFolder()).entryList({"*.LTP"}, QDir::Files); }

private slots:
    void init()
    {
        // Copies from an earlier test would be offered to the next window. Removing a folder that
        // does not exist counts as success.
        QVERIFY(QDir(m_dir.filePath("state")).removeRecursively());
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath("state")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        qputenv("RIVELTA_RECOVERY_INTERVAL_MS", QByteArray::number(kIntervalMs));
    }

    void killedWindowsEditsAreOffered_data()
    {
        QTest::addColumn<int>("answer");
        // The numbers are the index of the chosen button, with -1 for a box closed without
        // choosing.
        QTest::newRow("Recover") << 0;
        QTest::newRow("Discard") << 1;
        QTest::newRow("Escape") << -1;
    }
    void killedWindowsEditsAreOffered()
    {
        QFETCH(int, answer);
        const QString a = m_dir.filePath("A.LTP");
        writeBytes(a, kFileC);
        QProcess killed;
        killed.start(QStringLiteral(RIVELTA_RECOVERY_TOOL), {a});
        QVERIFY(killed.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(killed.canReadLine(), 60000);
        // The tool prints its edited text as hex, so the line breaks inside the text cannot end
        // the line early.
        const QByteArray edited = QByteArray::fromHex(killed.readLine().trimmed());
        QVERIFY(edited != kFileC);
        // The kill has to wait for the copy, since SIGKILL leaves the process no chance to write
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 1, 60000);
        ::kill(pid_t(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished());
        const QString left = copies().first();

        FakePrompter prompter;
        // Queued before the window exists, because its constructor already asks the question.
        prompter.choices << answer;
        {
            MainWindow form(&prompter);
            QCOMPARE(prompter.asked.size(), 1);
            QVERIFY2(prompter.asked[0].text.startsWith(
                         "Rivelta ended before the pattern A.LTP was saved. A copy of it from "),
                     qPrintable(prompter.asked[0].text));
            QVERIFY(prompter.asked[0].text.endsWith(" was kept. Recover it?"));
            QCOMPARE(prompter.asked[0].buttons, (QStringList{"&Recover", "&Discard"}));
            QCOMPARE(prompter.asked[0].defaultButton, 0);
            if (answer == 0) {
                QCOMPARE(textOf(form), edited);
                QCOMPARE(seam(form).currentFileName(), a);
                QVERIFY(seam(form).pattern().modified());
                // Now this window's copy: the killed one's is gone.
                QVERIFY(!copies().contains(left));
                QCOMPARE(copies().size(), 1);
                seam(form).action("saveAction")->trigger();
                QCOMPARE(readBytes(a), edited);
                QVERIFY(prompter.asked.size() == 1 && prompter.messages.isEmpty());
                QVERIFY(copies().isEmpty());
            } else {
                QCOMPARE(seam(form).pattern().rowCount(), 2);
                QVERIFY(!seam(form).pattern().modified());
                // Discard deletes the copy, while Escape leaves the same file for another start.
                QCOMPARE(copies(), answer == 1 ? QStringList{} : QStringList{left});
            }
        }
        QCOMPARE(readBytes(a), answer == 0 ? edited : kFileC);

        // Kept for later: offered again at the next start.
        FakePrompter next;
        // Recover and Discard have both used up the copy, so Escape alone leads to a second
        // question.
        MainWindow again(&next);
        QCOMPARE(next.asked.size(), answer == -1 ? 1 : 0);
    }

    // Copied while modified; not copied again while nothing changes; gone at a
    // clean save and at a clean exit.
    void copyFollowsTheEdits()
    {
        const QString a = m_dir.filePath("A.LTP");
        writeBytes(a, kFileC);
        FakePrompter prompter;
        auto form = std::make_unique<MainWindow>(&prompter);
        auto *timer = form->findChild<QTimer *>("recoveryTimer");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), kIntervalMs);
        prompter.files << a;
        seam(*form).action("openAction")->trigger();
        QSignalSpy ticks(timer, &QTimer::timeout);
        // Two timeouts give the window two chances to copy, so the empty folder means it chose not
        // to.
        QTRY_VERIFY(ticks.size() >= 2); // a busy machine may deliver more at once
        QVERIFY(copies().isEmpty());    // nothing to copy while unmodified

        seam(*form).pattern().selectCell(1, 4);
        QTRY_COMPARE(copies().size(), 1);
        const QString copy = recoveryFolder() + "/" + copies().first();
        QTRY_COMPARE(readBytes(copy), textOf(*form));
        // The change time moves on any rewrite or replacement, even with equal bytes, so an
        // unchanged value shows that the file was left alone.
        const QDateTime written = QFileInfo(copy).fileTime(QFileDevice::FileMetadataChangeTime);
        ticks.clear();
        QTRY_VERIFY(ticks.size() >= 4);
        QCOMPARE(QFileInfo(copy).fileTime(QFileDevice::FileMetadataChangeTime), written);

        seam(*form).pattern().selectCell(2, 4);
        QTRY_COMPARE(readBytes(copy), textOf(*form));
        seam(*form).action("saveAction")->trigger();
        QVERIFY(copies().isEmpty());

        seam(*form).pattern().selectCell(2, 5);
        QTRY_COMPARE(copies().size(), 1);
        // Destroying the window counts as a clean exit even with an unsaved edit. The second check
        // includes hidden files, which copies() does not list.
        form.reset();
        QVERIFY(copies().isEmpty());
        QVERIFY(QDir(recoveryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
