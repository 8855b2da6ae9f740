// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include "user_settings_file.h"

namespace brxnet {
namespace {
// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kMaxFileSize = 64 * 1024;
} // namespace

QString SettingsFilePath()
{
    return brxplugin::userSettingsFilePath(QStringLiteral("BRX_Network.conf"));
}

NetworkSettings LoadSettings(const QString &path)
{
    if (const auto bytes = brxplugin::readSettingsFile(path, kMaxFileSize)) {
        if (auto s = ParseSettings(*bytes))
            return *s;
    }
    return DefaultSettings();
}

bool SaveSettings(const QString &path, const NetworkSettings &s, QString *error)
{
    return brxplugin::writeSettingsFile(path, FormatSettings(s), error);
}

} // namespace brxnet
