// SPDX-License-Identifier: GPL-3.0-or-later
#include "path_in_folder.h"

#include <QDir>

namespace rivelta {

// Joins and cleans the path as text, without looking for the file: "a/../b" in "/x" gives "/x/b".
// An empty folder stands for the current directory.
QString pathInFolder(const QString &folder, const QString &written)
{
    if (written.isEmpty())
        return QString();
    const QString path = QDir::fromNativeSeparators(written);
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    const QString base = folder.isEmpty() ? QDir::currentPath() : QDir::fromNativeSeparators(folder);
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

} // namespace rivelta
