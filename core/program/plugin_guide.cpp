// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_guide.h"

#include "shipped_path.h"

#include <QDir>

namespace rivelta {

// Builds a guide page's path from the program's folder and lets installedOrBuilt choose between
// the installed page and the built one.
QString guidePagePath(const QString &applicationDir, const QString &page)
{
#ifdef RIVELTA_BUILD_DOCS_DIR
    const QString built = QDir::cleanPath(QStringLiteral(RIVELTA_BUILD_DOCS_DIR "/") + page);
#else
    // Empty makes installedOrBuilt answer with the installed path, even if nothing is there.
    const QString built;
#endif
    return installedOrBuilt(QDir::cleanPath(applicationDir + QStringLiteral("/../share/rivelta/") + page), built);
}

QString pluginGuidePath(const QString &applicationDir)
{
    return guidePagePath(applicationDir, QStringLiteral("output-plugins.html"));
}

} // namespace rivelta
