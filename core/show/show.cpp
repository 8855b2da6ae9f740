// SPDX-License-Identifier: GPL-3.0-or-later
#include "show.h"
#include "path_in_folder.h"

#include <QDir>

namespace rivelta {

// Finds playlists by exact name, the first match winning, and resolves written paths; the returned
// pointer refers into the show's own list.
const Playlist *Show::playlist(const QString &name) const
{
    for (const Playlist &p : playlists)
        if (p.name == name)
            return &p;
    return nullptr;
}

QString Show::resolvedPath(const QString &written) const
{
    if (written.isEmpty() || written.startsWith(QLatin1Char('/')))
        return written;
    return pathInFolder(folder, written);
}

} // namespace rivelta
