// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_save.h"

#include "error.h"
#include "outside_text.h"
#include "save_probe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef _WIN32
#include "posix_io.h"
#include "save_journal.h"
#include "stale_temporaries.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rivelta {

namespace {

// Hands the contents on to sink, hashing them on the way when asked.
bool writeHashed(const ContentWriter &writeContents, const ByteSink &sink, QCryptographicHash *hash)
{
    if (!hash)
        return writeContents(sink);
    return writeContents([&](QByteArrayView piece) {
        hash->addData(piece);
        return sink(piece);
    });
}

} // namespace

void throwUnlessSaved(SaveResult result, const QString &path)
{
    switch (result) {
    case SaveResult::Saved:
        return;
    case SaveResult::NotRegularFile:
        throw Error(QStringLiteral("Cannot create file %1: it is not a regular file").arg(shownInBox(path)));
    case SaveResult::CannotCreate:
        throw Error(QStringLiteral("Cannot create file %1").arg(shownInBox(path)));
    case SaveResult::NoJournal:
        throw Error(QStringLiteral("Cannot create file %1: no copy of its old contents could be kept "
                                   "while it is written in place")
                        .arg(shownInBox(path)));
    case SaveResult::WriteFailed:
        break;
    }
    throw Error(QStringLiteral("Stream write error"));
}

#ifdef _WIN32

SaveResult saveFile(const QString &path, const ContentWriter &writeContents, FileStamp *written)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return SaveResult::NotRegularFile;
    if (target.exists() && !target.isWritable())
        return SaveResult::CannotCreate;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::CannotCreate;
    QCryptographicHash hash(kStampHash);
    const bool ok = writeHashed(
        writeContents, [&file](QByteArrayView piece) { return file.write(piece.data(), piece.size()) == piece.size(); },
        written ? &hash : nullptr);
    if (!ok || !file.commit())
        return SaveResult::WriteFailed;
    if (written) {
        *written = stampOfPath(path);
        written->hash = hash.result();
    }
    return SaveResult::Saved;
}

#else

namespace {

// Hands the contents to the file from its start on, and cuts it after them.
bool writeContentsTo(int fd, const ContentWriter &writeContents, QCryptographicHash *hash)
{
    off_t offset = 0;
    const bool written = writeHashed(
        writeContents,
        [fd, &offset](QByteArrayView piece) {
            if (!posix::writeAllAt(fd, piece.data(), piece.size(), offset))
                return false;
            offset += piece.size();
            probeSave(SaveStage::ContentsWriting, offset);
            return true;
        },
        hash);
    return written && ::ftruncate(fd, offset) == 0 && ::fsync(fd) == 0;
}

// The file a path finally names: symbolic links are followed, so that saving
// through a link writes the file it points to and keeps the link.
QByteArray resolved(const QByteArray &path)
{
    char buf[PATH_MAX];
    return ::realpath(path.constData(), buf) ? QByteArray(buf) : path;
}

// ".NAME.PID-RANDOM.tmp", locked while it is written: the next save of the
// same file knows it from a leftover by the lock and the process number.
int createBeside(const QByteArray &target, QByteArray &tempName)
{
    const QByteArray folder = posix::folderOf(target);
    const QByteArray name = posix::nameOf(target);
    removeStaleTemporaries(folder, name);
    for (int attempt = 0; attempt < 64; ++attempt) {
        tempName = folder + "/" + temporaryName(name, ::getpid(), QRandomGenerator::global()->generate());
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The new file takes the old one's owner and group where this user may give
// them (a user may still give the group when it is one of theirs), then its
// mode: changing the owner may clear the set-id bits.
void takeOwnerAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither is permitted: the file is this user's, as any new file is.
    }
    ::fchmod(fd, old.st_mode & 07777);
}

void stampWritten(int fd, const QCryptographicHash &hash, FileStamp *written)
{
    if (!written)
        return;
    *written = stampOfOpenFile(fd);
    written->hash = hash.result();
}

SaveResult saveBeside(int fd, const QByteArray &target, const QByteArray &tempName, const struct stat *old,
                      const ContentWriter &writeContents, FileStamp *stamp)
{
    if (old)
        takeOwnerAndMode(fd, *old);
    QCryptographicHash hash(kStampHash);
    const bool written = writeContentsTo(fd, writeContents, stamp ? &hash : nullptr);
    if (written)
        stampWritten(fd, hash, stamp);
    if (::close(fd) != 0 || !written || ::rename(tempName.constData(), target.constData()) != 0) {
        ::unlink(tempName.constData());
        return SaveResult::WriteFailed;
    }
    return SaveResult::Saved;
}

SaveResult saveInPlace(const QByteArray &target, const ContentWriter &writeContents, FileStamp *stamp)
{
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SaveResult::CannotCreate;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SaveResult::NotRegularFile;
    }
    SaveJournal journal;
    if (!journal.keep(fd, target, st)) {
        ::close(fd);
        return SaveResult::NoJournal;
    }
    SaveResult result = SaveResult::Saved;
    QCryptographicHash hash(kStampHash);
    if (writeContentsTo(fd, writeContents, stamp ? &hash : nullptr)) {
        probeSave(SaveStage::ContentsSynced);
        stampWritten(fd, hash, stamp);
        journal.discard();
    } else {
        // The old bytes fit where they were: putting them back needs no new
        // room. Should that fail too, the journal stays for the next open.
        if (journal.putBack(fd))
            journal.discard();
        result = SaveResult::WriteFailed;
    }
    if (::close(fd) != 0)
        result = SaveResult::WriteFailed;
    return result;
}

} // namespace

SaveResult saveFile(const QString &path, const ContentWriter &writeContents, FileStamp *written)
{
    const QByteArray target = resolved(QFile::encodeName(path));
    struct stat old
    {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return SaveResult::NotRegularFile;
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return SaveResult::CannotCreate;
    if (exists && old.st_nlink > 1)
        return saveInPlace(target, writeContents, written);
    QByteArray tempName;
    const int fd = createBeside(target, tempName);
    if (fd >= 0)
        return saveBeside(fd, target, tempName, exists ? &old : nullptr, writeContents, written);
    return exists ? saveInPlace(target, writeContents, written) : SaveResult::CannotCreate;
}

#endif

} // namespace rivelta
