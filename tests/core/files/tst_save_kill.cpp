// SPDX-License-Identifier: GPL-3.0-or-later
// A save in place (a file with a second hard link, or in a folder that takes
// no new file) killed at any point leaves a file that the next open puts
// back: byte for byte the old pattern, or the new one, never a cut file. A
// child process saves and is killed, at chosen points of the save through
// its probe, and at spread moments by a real SIGKILL.
#include "ltp_file.h"
#include "numbered_rows.h"
#include "save_journal.h"
#include "save_probe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace rivelta;

namespace {

constexpr int kOldSteps = 200000;  // about 7 MB
constexpr int kNewSteps = 1000000; // about 34 MB: the save grows the file
constexpr qint64 kMB = 1 << 20;

QByteArray patternBytes(int steps, int shift)
{
    return ltpText(numberedRows(steps, shift), {1, 1, 700});
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct stat statOf(const QString &path)
{
    struct stat st
    {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The place of a save: its file (with a second hard link, or alone in a
// folder that takes no new file), the state folder, the tool to run.
struct Place
{
    QTemporaryDir dir;
    QString path;
    QString other; // the second hard link, when there is one
    QString stateFolder;
    QString tool;
    QStringList runAs; // setpriv and its options, to save as nobody
    QByteArray oldBytes;

    bool make(bool lockedFolder, int oldSteps)
    {
        path = dir.filePath(QStringLiteral("files/show.LTP"));
        stateFolder = dir.filePath(QStringLiteral("state"));
        tool = QStringLiteral(RIVELTA_SAVE_PATTERN_TOOL);
        oldBytes = patternBytes(oldSteps, 3);
        if (!QDir().mkpath(dir.filePath(QStringLiteral("files"))) || !QDir().mkpath(stateFolder)
            || !writeBytes(path, oldBytes))
            return false;
        if (!lockedFolder) {
            other = dir.filePath(QStringLiteral("files/other name.LTP"));
            return ::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0;
        }
        // Nobody owns the file and the state folder, not the file's folder.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (::geteuid() != 0 || setpriv.isEmpty())
            return false;
        tool = dir.filePath(QStringLiteral("save_pattern_tool"));
        runAs = {setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        const uid_t nobody = 65534;
        return QFile::copy(QStringLiteral(RIVELTA_SAVE_PATTERN_TOOL), tool)
            && ::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0
            && ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("files"))).constData(), 0755) == 0
            && ::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0
            && ::chown(QFile::encodeName(stateFolder).constData(), nobody, nobody) == 0;
    }

    void start(QProcess &run, const QStringList &toolArguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), stateFolder);
        run.setProcessEnvironment(env);
        QStringList line = runAs;
        line << tool << path << toolArguments;
        run.start(line.takeFirst(), line);
    }

    // What the next open does: roll back a cut save, in this process.
    bool rollBack() const
    {
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder));
        const bool putBack = rollBackCutSave(path);
        qputenv("XDG_STATE_HOME", before);
        return putBack;
    }

    bool journalLeft() const
    {
        return QFile::exists(dir.filePath(QStringLiteral("files/.show.LTP.rivelta-journal")))
            || !entries(stateFolder + QStringLiteral("/rivelta/journals")).isEmpty();
    }
};

} // namespace

class TestSaveKill : public QObject
{
    Q_OBJECT

private slots:
    // Twenty kills at points spread over every step of the save.
    void killedSaveIsRolledBack_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("newSteps");
        QTest::addColumn<bool>("lockedFolder");
        const int journal = int(SaveStage::JournalWriting);
        const int contents = int(SaveStage::ContentsWriting);
        for (qint64 mb : {1, 3, 6})
            QTest::addRow("journal at %lld MB", mb) << journal << mb * kMB << kNewSteps << false;
        QTest::newRow("journal synced") << int(SaveStage::JournalSynced) << qint64(0) << kNewSteps << false;
        for (qint64 mb : {1, 4, 8, 12, 16, 20, 24, 28, 32})
            QTest::addRow("contents at %lld MB", mb) << contents << mb * kMB << kNewSteps << false;
        QTest::newRow("contents synced") << int(SaveStage::ContentsSynced) << qint64(0) << kNewSteps << false;
        QTest::newRow("shrinking, at 1 MB") << contents << kMB << 50000 << false;
        QTest::newRow("shrinking, synced") << int(SaveStage::ContentsSynced) << qint64(0) << 50000 << false;
        QTest::newRow("locked folder, journal at 3 MB") << journal << 3 * kMB << kNewSteps << true;
        QTest::newRow("locked folder, contents at 16 MB") << contents << 16 * kMB << kNewSteps << true;
        QTest::newRow("locked folder, contents synced")
            << int(SaveStage::ContentsSynced) << qint64(0) << kNewSteps << true;
    }
    void killedSaveIsRolledBack()
    {
        QFETCH(int, stage);
        QFETCH(qint64, bytes);
        QFETCH(int, newSteps);
        QFETCH(bool, lockedFolder);
        Place place;
        if (!place.make(lockedFolder, kOldSteps))
            QSKIP("a folder that takes no new file needs root and setpriv here");
        const struct stat before = statOf(place.path);

        QProcess run;
        place.start(run,
                    {QString::number(newSteps), QStringLiteral("5"), QString::number(stage), QString::number(bytes)});
        QVERIFY(run.waitForFinished(120000));
        if (run.readAllStandardError().contains("setpriv:"))
            QSKIP("setpriv could not drop to nobody here");
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QVERIFY(place.journalLeft());

        place.rollBack();
        QCOMPARE(readBytes(place.path), place.oldBytes);
        QVERIFY(!place.journalLeft());
        const struct stat after = statOf(place.path);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        if (!lockedFolder)
            QCOMPARE(statOf(place.other).st_ino, before.st_ino);
        QCOMPARE(entries(QFileInfo(place.path).path()).size(), lockedFolder ? 1 : 2);
    }

    // Real kills at spread offsets: the first as the save begins, the others
    // once the file has grown to 5 %, 10 %, ... 95 % of the way from its old
    // size to its new one. Every file ends up the old pattern or the new one
    // once the next open has rolled back.
    void realKillsLeaveOldOrNew()
    {
        const QByteArray newBytes = patternBytes(kNewSteps, 5);
        constexpr int kRuns = 20;
        int midSave = 0, cutBefore = 0, cutAfter = 0, oldAfter = 0, newAfter = 0;
        for (int i = 0; i < kRuns; ++i) {
            Place place;
            QVERIFY(place.make(false, kOldSteps));
            const qint64 grownTo = place.oldBytes.size() + (newBytes.size() - place.oldBytes.size()) * i / kRuns;
            QProcess run;
            place.start(run, {QString::number(kNewSteps), QStringLiteral("5")});
            QVERIFY(run.waitForReadyRead(60000));
            while (i > 0 && run.state() == QProcess::Running && QFileInfo(place.path).size() < grownTo)
                QThread::yieldCurrentThread();
            ::kill(pid_t(run.processId()), SIGKILL);
            QVERIFY(run.waitForFinished(60000));
            const QByteArray left = readBytes(place.path);
            midSave += place.journalLeft() ? 1 : 0;
            cutBefore += left != place.oldBytes && left != newBytes ? 1 : 0;
            place.rollBack();
            const QByteArray now = readBytes(place.path);
            oldAfter += now == place.oldBytes ? 1 : 0;
            newAfter += now == newBytes ? 1 : 0;
            cutAfter += now != place.oldBytes && now != newBytes ? 1 : 0;
            QCOMPARE(statOf(place.other).st_ino, statOf(place.path).st_ino);
        }
        qInfo("%d kills of a save of %d MB over %d MB: %d during the save (%d files cut before "
              "the roll back); after it %d old, %d new, %d cut",
              kRuns, int(newBytes.size() / kMB), int(patternBytes(kOldSteps, 3).size() / kMB), midSave, cutBefore,
              oldAfter, newAfter, cutAfter);
        QCOMPARE(cutAfter, 0);
    }

    // A journal cut short while it was written is no journal: the file was
    // not touched yet, and stays as it is.
    void halfWrittenJournalIsIgnored()
    {
        Place place;
        QVERIFY(place.make(false, 1000));
        QProcess run;
        place.start(run,
                    {QStringLiteral("5000"), QStringLiteral("5"), QString::number(int(SaveStage::JournalSynced)),
                     QStringLiteral("0")});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        const QString journal = place.dir.filePath(QStringLiteral("files/.show.LTP.rivelta-journal"));
        QFile f(journal);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() - 1));
        f.close();
        const QByteArray changedSince = patternBytes(1000, 7);
        QVERIFY(writeBytes(place.path, changedSince));

        QVERIFY(!place.rollBack());
        QCOMPARE(readBytes(place.path), changedSince);
        QVERIFY(!place.journalLeft());
    }
};

QTEST_GUILESS_MAIN(TestSaveKill)
#include "tst_save_kill.moc"
