// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder part of a file name, as saved for the file dialogs: everything
// before the last separator, keeping the separator only where it stands for
// a root ("/", "C:\") or follows a drive ("D:").
#include <QString>

namespace rivelta {

enum class PathRule {
    Windows, // "\" separates, ":" ends a drive
    Posix    // "/" separates
};

QString folderOf(const QString &fileName, PathRule rule);

// The rule of this platform, applied to a name as Qt's dialogs give it.
QString folderOfPlatformPath(const QString &fileName);

} // namespace rivelta
