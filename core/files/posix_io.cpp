// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_io.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rivelta::posix {

// Repeats pwrite and pread, which may move fewer bytes than asked, until the whole size is done;
// the descriptor's own file position is left alone. The path helpers work on the text only, and
// syncFolderOf opens the folder that folderOf names.
bool writeAllAt(int fd, const char *data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // No progress counts as failure too, or the loop might never end.
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool readAllAt(int fd, char *data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), offset);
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

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    // For "/a" a cut at the slash would leave an empty path.
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

void syncFolderOf(const QByteArray &path)
{
    const int fd = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The sync is a best effort: the caller learns of no failure.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace rivelta::posix
#endif
