// SPDX-License-Identifier: GPL-3.0-or-later
#include "shipped_path.h"

#include <QDir>
#include <QFileInfo>

namespace rivelta {

// Chooses between an installed path and a build-tree path by looking at the disk on each call.
QString installedOrBuilt(const QString &installed, const QString &built)
{
    // An empty built path means the build named no such place; the installed path is then returned
    // unchecked.
    if (QFileInfo::exists(installed) || built.isEmpty() || !QFileInfo::exists(built))
        return installed;
    return built;
}

QString shippedOutputPluginFolder(const QString &applicationDir)
{
#ifdef RIVELTA_BUILD_PLUGIN_DIR
    const QString built = QStringLiteral(RIVELTA_BUILD_PLUGIN_DIR);
#else
    const QString built;
#endif
    return installedOrBuilt(QDir::cleanPath(applicationDir + QStringLiteral("/" RIVELTA_PLUGINS_FROM_BIN)), built);
}

} // namespace rivelta
