// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_save.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef _WIN32
#  include <QRandomGenerator>
#  include <cerrno>
#  include <new>
#  include <climits>
#  include <cstdlib>
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace rivelta {

#ifdef _WIN32

SaveResult saveFile(const QString &path, const ContentWriter &writeContents)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return SaveResult::NotRegularFile;
    if (target.exists() && !target.isWritable())
        return SaveResult::CannotCreate;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::CannotCreate;
    const bool written = writeContents([&file](QByteArrayView piece) {
        return file.write(piece.data(), piece.size()) == piece.size();
    });
    return written && file.commit() ? SaveResult::Saved : SaveResult::WriteFailed;
}

#else

namespace {

bool writeAllAt(int fd, const char *data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool readAll(int fd, QByteArray &out, qsizetype size)
{
    try {
        out.resize(size);
    } catch (const std::bad_alloc &) {
        return false;   // no room to keep the old bytes: do not touch the file
    }
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out.data() + got, size_t(size - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// Hands the contents to the file from its start on, and cuts it after them.
bool writeContentsTo(int fd, const ContentWriter &writeContents)
{
    off_t offset = 0;
    const bool written = writeContents([fd, &offset](QByteArrayView piece) {
        if (!writeAllAt(fd, piece.data(), piece.size(), offset))
            return false;
        offset += piece.size();
        return true;
    });
    return written && ::ftruncate(fd, offset) == 0 && ::fsync(fd) == 0;
}

// The file a path finally names: symbolic links are followed, so that saving
// through a link writes the file it points to and keeps the link.
QByteArray resolved(const QByteArray &path)
{
    char buf[PATH_MAX];
    return ::realpath(path.constData(), buf) ? QByteArray(buf) : path;
}

int createBeside(const QByteArray &target, QByteArray &tempName)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);
    for (int attempt = 0; attempt < 64; ++attempt) {
        tempName = folder + "/." + name + "."
            + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

SaveResult saveBeside(int fd, const QByteArray &target, const QByteArray &tempName,
                      const struct stat *old, const ContentWriter &writeContents)
{
    if (old)
        takeOwnerAndMode(fd, *old);
    const bool written = writeContentsTo(fd, writeContents);
    if (::close(fd) != 0 || !written || ::rename(tempName.constData(), target.constData()) != 0) {
        ::unlink(tempName.constData());
        return SaveResult::WriteFailed;
    }
    return SaveResult::Saved;
}

SaveResult saveInPlace(const QByteArray &target, const ContentWriter &writeContents)
{
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SaveResult::CannotCreate;
    struct stat st {};
    QByteArray old;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd, old, qsizetype(st.st_size))) {
        ::close(fd);
        return S_ISREG(st.st_mode) ? SaveResult::CannotCreate : SaveResult::NotRegularFile;
    }
    SaveResult result = SaveResult::Saved;
    if (!writeContentsTo(fd, writeContents)) {
        // The old bytes fit where they were: putting them back needs no new room.
        writeAllAt(fd, old.constData(), old.size(), 0);
        if (::ftruncate(fd, off_t(old.size())) == 0)
            ::fsync(fd);
        result = SaveResult::WriteFailed;
    }
    if (::close(fd) != 0)
        result = SaveResult::WriteFailed;
    return result;
}

} // namespace

SaveResult saveFile(const QString &path, const ContentWriter &writeContents)
{
    const QByteArray target = resolved(QFile::encodeName(path));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return SaveResult::NotRegularFile;
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return SaveResult::CannotCreate;
    if (exists && old.st_nlink > 1)
        return saveInPlace(target, writeContents);
    QByteArray tempName;
    const int fd = createBeside(target, tempName);
    if (fd >= 0)
        return saveBeside(fd, target, tempName, exists ? &old : nullptr, writeContents);
    return exists ? saveInPlace(target, writeContents) : SaveResult::CannotCreate;
}

#endif

} // namespace rivelta
