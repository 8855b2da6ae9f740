/*
 * Finds the shipped guide page and turns its path into a file URL.
 */
#include "plugin_guide.h"

#include "shipped_path.h"

#include <QDir>
#include <QUrl>

namespace rivelta {

namespace {
const QString kPage = QStringLiteral("plugins.html");
} // namespace

QString pluginGuidePath(const QString &applicationDir)
{
#ifdef RIVELTA_BUILD_DOCS_DIR
    const QString built = QDir::cleanPath(QStringLiteral(RIVELTA_BUILD_DOCS_DIR "/") + kPage);
#else
    const QString built;
#endif
    // cleanPath folds the ".." as text: /opt/bin becomes /opt/share/rivelta/plugins.html. An empty
    // built path means no build-tree copy is known.
    return installedOrBuilt(QDir::cleanPath(applicationDir + QStringLiteral("/../share/rivelta/") + kPage),
                            built);
}

QString pluginGuideUrl(const QString &applicationDir)
{
    return QUrl::fromLocalFile(pluginGuidePath(applicationDir)).toString();
}

} // namespace rivelta
