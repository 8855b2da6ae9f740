// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole reads and writes at an offset, retried after a signal, and the sync
// of a folder: what the save routines share on POSIX systems.
#ifndef _WIN32
#include <QByteArray>
#include <sys/types.h>

namespace rivelta::posix {

bool writeAllAt(int fd, const char *data, qsizetype size, off_t offset);
// False when the file ended before size bytes.
bool readAllAt(int fd, char *data, qsizetype size, off_t offset);
// Syncs the folder that holds path, so that a file made or removed there
// stays made or removed after a crash.
void syncFolderOf(const QByteArray &path);
// The folder part and the name part of a path.
QByteArray folderOf(const QByteArray &path);
QByteArray nameOf(const QByteArray &path);

} // namespace rivelta::posix
#endif
