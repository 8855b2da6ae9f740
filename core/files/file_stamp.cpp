// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_stamp.h"

#include "regular_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace rivelta {

namespace {

// Modification times closer than this to the moment a stamp was taken may
// hide a second write in the same tick of a file system's clock (FAT counts
// in 2 s steps).
constexpr qint64 kCoarseClockNs = 2'000'000'000;

qint64 nowNs()
{
    // The clock is read in milliseconds, so the result is always a whole multiple of 1,000,000 ns.
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

#ifndef _WIN32
FileStamp fromStat(const struct stat &st)
{
    FileStamp s;
    s.valid = true;
    s.size = st.st_size;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.takenNs = nowNs();
    return s;
}
#endif

} // namespace

#ifndef _WIN32

FileStamp stampOfPath(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return fromStat(st);
}

// saveBeside calls this on the temporary before renaming it; the rename keeps inode, size and
// modification time, so the stamp still fits the target.
FileStamp stampOfOpenFile(int fd)
{
    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}

#else

FileStamp stampOfPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // Device and inode stay 0 here, so changedOnDisk finds them equal between two such stamps.
    FileStamp s;
    s.valid = true;
    s.size = info.size();
    s.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    s.takenNs = nowNs();
    return s;
}

#endif

QByteArray hashOfFile(const QString &path)
{
    QFile file;
    if (!openRegularFileForReading(file, path))
        return {};
    QCryptographicHash hash(kStampHash);
    return hash.addData(&file) ? hash.result() : QByteArray();
}

bool changedOnDisk(const QString &path, const FileStamp &stamp)
{
    if (!stamp.valid)
        return false;
    const FileStamp now = stampOfPath(path);
    // A path that now names something other than a regular file also ends here as unchanged.
    if (!now.valid)
        return false;
    if (now.size != stamp.size)
        return true;
    const bool sameTime = now.modifiedNs == stamp.modifiedNs && now.device == stamp.device && now.inode == stamp.inode;
    // Modified at 10.0 s and stamped at 12.0 s, matching metadata is enough; stamped at 10.5 s,
    // the gap is under 2 s and the bytes decide.
    if (sameTime && stamp.takenNs - stamp.modifiedNs >= kCoarseClockNs)
        return false;
    // A new time or inode over the same bytes is no change. Without a stored hash, or when the
    // file cannot be read against one, it counts as changed.
    return stamp.hash.isEmpty() || hashOfFile(path) != stamp.hash;
}

} // namespace rivelta
