// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include "user_settings_file.h"

#include <QFileInfo>

namespace brxola {
namespace {
// A settings file is a few dozen bytes; anything far larger is not ours.
constexpr qint64 kMaxFileSize = 16 * 1024;
} // namespace

QString SettingsFilePath()
{
    return brxplugin::userSettingsFilePath(QStringLiteral("BRX_OLA.conf"));
}

OlaSettings LoadSettings(const QString &path, QString *problem)
{
    QString why;
    if (problem)
        problem->clear();
    if (const auto bytes = brxplugin::readSettingsFile(path, kMaxFileSize)) {
        if (auto s = ParseSettings(*bytes, &why))
            return *s;
    } else if (QFileInfo::exists(path)) {
        why = QStringLiteral("The settings file cannot be read.");
    }
    if (problem)
        *problem = why;
    return OlaSettings{};
}

bool SaveSettings(const QString &path, const OlaSettings &s, QString *error)
{
    return brxplugin::writeSettingsFile(path, FormatSettings(s), error);
}

} // namespace brxola
