// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a pattern changes the file's contents and nothing else: special
// files are left alone, mode, owner, group, hard links and symbolic links
// stay, and a file in a folder the user may not write to is saved in place.
#include "error.h"
#include "file_size_limit.h"
#include "ltp_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace rivelta;

namespace {

// Its rows are 4 digits wide where newWindowRows has 32, so old and new contents cannot be
// mistaken for each other.
const QByteArray kOld = "1111\r\n0000\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n";

// The same rows that save_pattern_tool builds when given only a path, so newWindowText describes
// the result of both ways of saving.
RowStore newWindowRows()
{
    RowStore rows;
    rows.append(QByteArray(32, '1'));
    rows.appendZeros();
    return rows;
}

QByteArray newWindowText()
{
    return QByteArray(32, '1') + "\r\n" + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n";
}

// Turns the outcome into a string, so that a comparison that fails shows the message of the save.
// Only Error is caught; another exception would go through to the test.
QString saveError(const QString &path, const RowStore &rows = newWindowRows())
{
    try {
        saveLtpFile(path, rows, {1, 1, 700});
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("saved");
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A marker instead of an empty array, so that a file that cannot be opened does not pass for
    // an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// When the call fails the mode is 0, which matches no file type, so a vanished file fails the
// comparisons of type and mode. With followLinks false it describes the link itself.
struct stat statOf(const QString &path, bool followLinks = true)
{
    struct stat st
    {};
    const QByteArray p = QFile::encodeName(path);
    if ((followLinks ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

QStringList entries(const QString &folder)
{
    // Hidden is needed because the temporaries begin with a dot, and System because QDir otherwise
    // leaves out pipes and device nodes.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The number of a process that has ended.
pid_t endedProcess()
{
    QProcess run;
    run.start(QStringLiteral("true"), {});
    if (!run.waitForStarted())
        return 0;
    // Read before waitForFinished, since QProcess gives 0 once the process is no longer running.
    // The wait then also reaps the child; an unreaped one would still hold its number and look
    // alive.
    const pid_t pid = pid_t(run.processId());
    run.waitForFinished();
    return pid;
}

// The usual numbers of nobody and nogroup on Linux. The setpriv run below uses the names, so
// numbers and names must mean the same user and group.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

} // namespace

// Each test works in a temporary folder of its own, so none depends on what another left behind.
class TestFileSave : public QObject
{
    Q_OBJECT

private slots:
    void specialFilesAreNotReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("device node") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a named pipe") << "link";
    }
    void specialFilesAreNotReplaced()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.LTP"));
        const QByteArray name = QFile::encodeName(path);
        // Holds for the link as well as for the plain pipe, because statOf follows links by
        // default.
        mode_t type = S_IFIFO;
        if (kind == "device") {
            type = S_IFCHR;
            // A copy of /dev/null, so that a faulty save harms nothing real.
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("this user may not make device nodes");
        } else if (kind == "folder") {
            type = S_IFDIR;
            QVERIFY(QDir().mkdir(path));
        } else {
            // For the link the pipe gets a name of its own and target.LTP points at it; otherwise
            // target.LTP is the pipe itself.
            const QString fifo = kind == "link" ? dir.filePath(QStringLiteral("pipe")) : path;
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            if (kind == "link")
                QVERIFY(QFile::link(fifo, path));
        }
        const QStringList before = entries(dir.path());

        // The message names the path that was given, even when that is a link. The refusal has to
        // come before any ordinary opening for writing, which would block on a pipe that nobody
        // reads.
        QCOMPARE(saveError(path), QStringLiteral("Cannot create file %1: it is not a regular file").arg(path));
        // Had the save put a new file in place of the target, the type would now be that of a
        // regular file.
        QCOMPARE(statOf(path).st_mode & S_IFMT, type);
        QCOMPARE(entries(dir.path()), before);
    }

    void modeOwnerAndGroupStay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUser"); // the file belongs to nobody:nogroup
        QTest::newRow("0640") << 0640 << false;
        // The set-group-id bit lies outside the nine permission bits 0777, so a save that carried
        // over only those would lose it.
        QTest::newRow("0604, set-group-id") << 02604 << false;
        QTest::newRow("0444, saved by root") << 0444 << false;
        QTest::newRow("another user's file") << 0664 << true;
    }
    void modeOwnerAndGroupStay()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherUser);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.LTP"));
        QVERIFY(writeBytes(path, kOld));
        const QByteArray name = QFile::encodeName(path);
        if (otherUser && ::chown(name.constData(), kNobody, kNogroup) != 0)
            QSKIP("only root may give a file to another user");
        // After the chown, because changing the owner may clear the set-id bits.
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        // Asks for the actual right to write instead of the user number: root passes whatever the
        // mode says. Only the 0444 row gets this far.
        if ((mode & 0200) == 0 && ::access(name.constData(), W_OK) != 0)
            QSKIP("only root may write a read-only file");
        // Taken from the file and not from the mode asked for, since chmod may drop the
        // set-group-id bit without failing.
        const struct stat before = statOf(path);

        QCOMPARE(saveError(path), QStringLiteral("saved"));
        const struct stat after = statOf(path);
        QCOMPARE(readBytes(path), newWindowText());
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        // The file must also be alone in its folder: no temporary may remain after a save that
        // succeeded.
        QCOMPARE(entries(dir.path()), QStringList{"kept.LTP"});
    }

    void hardLinksStay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.LTP"));
        const QString other = dir.filePath(QStringLiteral("other name.LTP"));
        QVERIFY(writeBytes(path, kOld));
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);

        QCOMPARE(saveError(path), QStringLiteral("saved"));
        // Read through the second name: replacing song.LTP by a rename would leave the old
        // contents here.
        QCOMPARE(readBytes(other), newWindowText());
        QCOMPARE(statOf(path).st_ino, statOf(other).st_ino);
        QCOMPARE(statOf(path).st_nlink, nlink_t(2));
    }

    void failedWriteInPlacePutsTheOldBytesBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.LTP"));
        const QString other = dir.filePath(QStringLiteral("other.LTP"));
        QVERIFY(writeBytes(path, kOld));
        // The second name makes the save write in place, since a replacement would split the two
        // names.
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
        RowStore big;
        // Each row takes 34 bytes in the file, 32 digits and the line end, so 20000 rows make
        // 680000 bytes, far beyond the limit of 65536. The write fails after part of it has
        // already gone over the old contents.
        for (int i = 0; i < 20000; ++i)
            big.appendZeros();
        QString message;
        {
            // The limit object lives only for this block. The 43 old bytes fit well below the
            // limit, so they can be put back while it still holds.
            const FileSizeLimit fullDisk(64 * 1024);
            if (!fullDisk.ok())
                QSKIP("cannot limit the size of written files here");
            message = saveError(path, big);
        }
        QCOMPARE(message, QStringLiteral("Stream write error"));
        QCOMPARE(readBytes(path), kOld);
        // Both names still lead to the same inode, so the old bytes were put back into the file
        // itself and not into a new one.
        QCOMPARE(statOf(path).st_ino, statOf(other).st_ino);
    }

    // A save killed before its rename leaves ".NAME.PID-RANDOM.tmp"; the next
    // save of NAME removes those that no live process writes, and only those.
    void staleTemporariesGo_data()
    {
        QTest::addColumn<QString>("temporary"); // %1: the writer's process number
        QTest::addColumn<QString>("writer");    // "ended", "live" or "" (no number)
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("quietSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("writer ended") << ".song.LTP.%1-k2f9.tmp"
                                      << "ended" << false << 0 << true;
        QTest::newRow("live writer") << ".song.LTP.%1-k2f9.tmp"
                                     << "live" << true << 0 << false;
        // Covers the moment between creating a temporary and locking it: the live process number
        // alone must protect the file.
        QTest::newRow("live writer, lock not taken yet") << ".song.LTP.%1-k2f9.tmp"
                                                         << "live" << false << 0 << false;
        // A process number says nothing about a writer that this system cannot see by it, so a
        // held lock counts even when the number belongs to no live process.
        QTest::newRow("locked by a writer elsewhere") << ".song.LTP.%1-k2f9.tmp"
                                                      << "ended" << true << 0 << false;
        // This form has no process number, so the lock and the age decide: two minutes without a
        // change and no lock lets it go, while one just written stays.
        QTest::newRow("older form, quiet") << ".song.LTP.1x4kq7.tmp"
                                           << "" << false << 120 << true;
        QTest::newRow("older form, written now") << ".song.LTP.1x4kq7.tmp"
                                                 << "" << false << 0 << false;
        QTest::newRow("older form, locked") << ".song.LTP.1x4kq7.tmp"
                                            << "" << true << 120 << false;
        // It also starts with ".song.LTP.", so matching that prefix alone would remove a temporary
        // that belongs to song.LTP.bak.
        QTest::newRow("another file's") << ".song.LTP.bak.%1-k2f9.tmp"
                                        << "ended" << false << 120 << false;
        QTest::newRow("another name's") << ".other.LTP.%1-k2f9.tmp"
                                        << "ended" << false << 120 << false;
    }
    void staleTemporariesGo()
    {
        QFETCH(QString, temporary);
        QFETCH(QString, writer);
        QFETCH(bool, locked);
        QFETCH(int, quietSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.LTP"));
        QVERIFY(writeBytes(path, kOld));
        // Rows without a writer take this process's number too, but it goes unused, as their names
        // have no place for it.
        const pid_t pid = writer == "ended" ? endedProcess() : ::getpid();
        QVERIFY(pid > 0);
        const QString leftover = dir.filePath(temporary.contains("%1") ? temporary.arg(pid) : temporary);
        QVERIFY(writeBytes(leftover, kOld));
        const QByteArray name = QFile::encodeName(leftover);
        const struct utimbuf quiet
        {
            ::time(nullptr) - quietSeconds, ::time(nullptr) - quietSeconds
        };
        QCOMPARE(::utime(name.constData(), &quiet), 0);
        // Kept open until the test ends, also in the rows without a lock: being open must not by
        // itself protect a temporary.
        QFile held(leftover);
        QVERIFY(held.open(QIODevice::ReadOnly));
        // A flock lock belongs to the open file description, so it conflicts with a separate
        // opening of the file by the save, even within this same process.
        if (locked)
            QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

        QCOMPARE(saveError(path), QStringLiteral("saved"));
        QCOMPARE(QFile::exists(leftover), !removed);
        QCOMPARE(readBytes(path), newWindowText());
    }

    void symbolicLinkIsFollowedAndKept()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.LTP"));
        const QString link = dir.filePath(QStringLiteral("link.LTP"));
        QVERIFY(writeBytes(real, kOld));
        QVERIFY(QFile::link(real, link));

        QCOMPARE(saveError(link), QStringLiteral("saved"));
        // Looks at the link itself; following it would describe real.LTP and hide a link that had
        // been replaced by a file.
        QVERIFY(S_ISLNK(statOf(link, false).st_mode));
        QCOMPARE(readBytes(real), newWindowText());
    }

    // A writable file in a folder that belongs to someone else: no new file
    // can go beside it, so it is written in place.
    void writableFileInALockedFolderIsSavedInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.LTP"));
        QVERIFY(writeBytes(path, kOld));
        // Compared at the end: a file put in place of this one would have another inode.
        const ino_t inode = statOf(path).st_ino;
        if (::geteuid() != 0) {
            // Without write permission on the folder no entry can be created or renamed in it,
            // while the file itself stays writable.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
            const QString message = saveError(path);
            // Restored before the comparison, because QCOMPARE returns from the function when it
            // fails, and the temporary folder could then not be emptied and removed.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(message, QStringLiteral("saved"));
        } else {
            // Root may write anywhere: save as nobody, who owns the file but
            // not the folder.
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("setpriv (util-linux) is needed to save as an unprivileged user");
            // QTemporaryDir makes its folder for the owner alone. With 0755 nobody can enter it
            // and reach the file, but still cannot create anything in it.
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
            QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNogroup), 0);
            const QString tool = dir.filePath(QStringLiteral("save_pattern_tool"));
            // Run from a copy in this folder, since nobody may have no access to the folder where
            // the tool was built.
            QVERIFY(QFile::copy(QStringLiteral(RIVELTA_SAVE_PATTERN_TOOL), tool));
            // Nobody's state folder takes the journal of the save in place.
            const QString state = dir.filePath(QStringLiteral("state"));
            QVERIFY(QDir().mkdir(state));
            QCOMPARE(::chown(QFile::encodeName(state).constData(), kNobody, kNogroup), 0);
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_STATE_HOME"), state);
            run.setProcessEnvironment(env);
            // Clearing the groups matters as well: the supplementary groups of root would
            // otherwise stay with the process and could give it rights that nobody lacks.
            run.start(setpriv, {"--reuid=nobody", "--regid=nogroup", "--clear-groups", tool, path});
            QVERIFY(run.waitForFinished(30000));
            // Tells a setpriv that could not do its work, which skips the test, from a save that
            // failed: the tool exits with 1 then and prints the message without this prefix.
            if (run.exitCode() == 127 || run.readAllStandardError().contains("setpriv:"))
                QSKIP("setpriv could not drop to nobody here");
            QCOMPARE(run.exitCode(), 0);
            QCOMPARE(statOf(path).st_uid, kNobody);
        }
        QCOMPARE(readBytes(path), newWindowText());
        QCOMPARE(statOf(path).st_ino, inode);
    }
};

QTEST_GUILESS_MAIN(TestFileSave)
#include "tst_file_save.moc"
