// SPDX-License-Identifier: GPL-3.0-or-later
#include "stale_temporaries.h"

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rivelta {

namespace {

// Finds the temporaries left in a folder for one file name and deletes those whose writer is gone.
// removeStaleTemporaries passes each directory entry through writerOf, whose result, a process
// number, 0 or -1, picks the test that removeIfStale applies. writerOf must keep matching the
// names that temporaryName builds.
constexpr time_t kQuietSeconds = 60;

bool isBase36(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// The middle part of one of name's temporaries: its process number, 0 for
// the older form without one, -1 when entry is no temporary of name.
pid_t writerOf(const QByteArray &entry, const QByteArray &name)
{
    const QByteArray head = "." + name + ".";
    if (!entry.startsWith(head) || !entry.endsWith(".tmp"))
        return -1;
    const QByteArray middle = entry.mid(head.size(), entry.size() - head.size() - 4);
    const qsizetype dash = middle.indexOf('-');
    if (dash < 0)
        return isBase36(middle) ? 0 : -1;
    bool ok = false;
    // For "show", ".show.4711-k3.tmp" gives 4711, while ".show.b.12-k3.tmp" leaves "b.12", which
    // is no number, so the entry is skipped.
    const long pid = middle.left(dash).toLong(&ok);
    return ok && pid > 0 && isBase36(middle.mid(dash + 1)) ? pid_t(pid) : -1;
}

bool lives(pid_t pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void removeIfStale(int folder, const char *entry, pid_t writer)
{
    // A symbolic link fails to open here, and a FIFO cannot block the open.
    const int fd = ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st
    {};
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Without a process number only age can tell: an mtime 61 seconds back counts as stale, 60
    // does not.
    const bool gone = writer > 0 ? !lives(writer) : st.st_mtime + kQuietSeconds < ::time(nullptr);
    // Removed while the lock is held, so that no writer can take it up meanwhile.
    if (unlocked && plain && gone)
        ::unlinkat(folder, entry, 0);
    ::close(fd);
}

} // namespace

QByteArray temporaryName(const QByteArray &name, pid_t pid, quint32 random)
{
    return "." + name + "." + QByteArray::number(pid) + "-" + QByteArray::number(random, 36) + ".tmp";
}

void removeStaleTemporaries(const QByteArray &folder, const QByteArray &name)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        const pid_t writer = writerOf(QByteArray(e->d_name), name);
        if (writer >= 0)
            removeIfStale(fd, e->d_name, writer);
    }
    ::closedir(dir);
}

} // namespace rivelta
#endif
