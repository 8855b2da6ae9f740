#include "plugin_guide.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace rivelta {

namespace {
const QString kPage = QStringLiteral("plugins.html");
} // namespace

QString pluginGuidePath(const QString &applicationDir)
{
    const QString installed =
        QDir::cleanPath(applicationDir + QStringLiteral("/../share/rivelta/") + kPage);
    if (QFileInfo(installed).isFile())
        return installed;
#ifdef RIVELTA_BUILD_DOCS_DIR
    const QString built = QDir::cleanPath(QStringLiteral(RIVELTA_BUILD_DOCS_DIR "/") + kPage);
    if (QFileInfo(built).isFile())
        return built;
#endif
    return installed;
}

QString pluginGuideUrl(const QString &applicationDir)
{
    return QUrl::fromLocalFile(pluginGuidePath(applicationDir)).toString();
}

} // namespace rivelta
