// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that the program reads or replaces must be plain files: opening a
// named pipe blocks until someone writes to it (or feeds it for ever), and
// opening a device node can do things of its own.
#include <QString>

class QFile;

namespace rivelta {

// True when path names a regular file, or a symbolic link to one.
bool isRegularFile(const QString &path);

// Opens path for reading unbuffered, but only when it is a regular file (or a
// link to one) at the moment it is opened: a file swapped for a pipe between
// the check and the open is still refused, and the open itself never blocks.
bool openRegularFileForReading(QFile &file, const QString &path);

} // namespace rivelta
