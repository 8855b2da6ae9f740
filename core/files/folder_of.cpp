// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_of.h"

#include <QDir>

namespace rivelta {

QString folderOf(const QString &fileName, PathRule rule)
{
    const QChar sep = rule == PathRule::Windows ? QChar(u'\\') : QChar(u'/');
    const auto isDelimiter = [&](QChar c) { return c == sep || (rule == PathRule::Windows && c == u':'); };

    // i: 1-based position of the last delimiter, 0 when there is none.
    qsizetype i = fileName.size();
    while (i > 0 && !isDelimiter(fileName[i - 1]))
        --i;
    // Drop a trailing separator unless it follows a drive or another separator.
    if (i > 1 && fileName[i - 1] == sep && !isDelimiter(fileName[i - 2]))
        --i;
    return fileName.left(i);
}

QString folderOfPlatformPath(const QString &fileName)
{
#ifdef _WIN32
    return folderOf(QDir::toNativeSeparators(fileName), PathRule::Windows);
#else
    return folderOf(fileName, PathRule::Posix);
#endif
}

} // namespace rivelta
