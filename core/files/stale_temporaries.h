// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden temporary a save writes beside its file before it renames it
// over the file: ".NAME.PID-RANDOM.tmp", held under an exclusive lock while
// it is written. A save killed before the rename leaves it behind; the next
// save of the same file removes it.
#ifndef _WIN32
#include <QByteArray>
#include <sys/types.h>

namespace rivelta {

QByteArray temporaryName(const QByteArray &name, pid_t pid, quint32 random);

// Removes from folder the temporaries of the file called name that no live
// process writes: nobody holds their lock, and the process named in them is
// gone. One of an older form, without a process number, goes when nobody
// holds its lock and it was not written for a minute. The temporaries of
// other files are left alone.
void removeStaleTemporaries(const QByteArray &folder, const QByteArray &name);

} // namespace rivelta
#endif
