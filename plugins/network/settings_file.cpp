// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include "user_settings_file.h"

#include <QFileInfo>

namespace brxnet {
namespace {
// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kMaxFileSize = 64 * 1024;
} // namespace

QString SettingsFilePath()
{
    return brxplugin::userSettingsFilePath(QStringLiteral("BRX_Network.conf"));
}

NetworkSettings LoadSettings(const QString &path, QString *problem)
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
    return DefaultSettings();
}

bool SaveSettings(const QString &path, const NetworkSettings &s, QString *error)
{
    return brxplugin::writeSettingsFile(path, FormatSettings(s), error);
}

} // namespace brxnet
