// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_file.h"

#include <QDir>
#include <QFileInfo>

namespace rivelta {

// Joins path to folder, follows the links on both sides and compares the results, so the path
// handed back is the very one that was checked. A missing file or a dangling link has no canonical
// path and counts as not found.
std::variant<QString, web::CommandAnswer> fileInFolder(const QString &folder, const QString &path,
                                                       const QString &folderName)
{
    const QFileInfo file(QDir(folder).filePath(path));
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !file.isFile())
        return web::CommandAnswer::notFound(QStringLiteral("no pattern \"%1\" in %2").arg(path, folderName));
    // The slash keeps siblings out: /a/show2/x begins with /a/show, but not with /a/show/.
    if (!canonical.startsWith(canonicalFolder + QLatin1Char('/')))
        return web::CommandAnswer::refused(QStringLiteral("\"%1\" leads out of %2").arg(path, folderName));
    return canonical;
}

} // namespace rivelta
