// SPDX-License-Identifier: GPL-3.0-or-later
#include "regular_file.h"

#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rivelta {

#ifdef _WIN32

// Tells regular files from others and opens only those, through Qt on Windows and through stat and
// open elsewhere. The second way checks twice, by path before the open and by descriptor after it.
bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool openRegularFileForReading(QFile &file, const QString &path)
{
    file.setFileName(path);
    return isRegularFile(path) && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

#else

bool isRegularFile(const QString &path)
{
    struct stat st
    {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool openRegularFileForReading(QFile &file, const QString &path)
{
    if (!isRegularFile(path))
        return false;
    // O_NONBLOCK keeps the open from waiting on a pipe; fcntl clears it below, so that reads are
    // ordinary ones.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // From here file owns the descriptor and closes it, through AutoCloseHandle.
    return true;
}

#endif

} // namespace rivelta
