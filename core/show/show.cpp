// SPDX-License-Identifier: GPL-3.0-or-later
#include "show.h"

#include <QDir>

namespace rivelta {

const Playlist *Show::playlist(const QString &name) const
{
    for (const Playlist &p : playlists)
        if (p.name == name)
            return &p;
    return nullptr;
}

QString Show::resolvedPath(const QString &written) const
{
    if (written.isEmpty() || QDir::isAbsolutePath(written))
        return written;
    return QDir::cleanPath(QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(written));
}

} // namespace rivelta
