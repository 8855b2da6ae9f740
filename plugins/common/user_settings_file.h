// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plugin's own settings file, one per user, beside the program's.
#include <QByteArray>
#include <QString>

#include <optional>

namespace brxplugin {

// $XDG_CONFIG_HOME/Rivelta/<fileName> (~/.config when unset or not
// absolute) on Linux; the platform's per-user config folder elsewhere.
QString userSettingsFilePath(const QString &fileName);

// The file's bytes, or nothing when it is missing, cannot be read or is
// larger than maxSize (a file that large is not ours). *problem (when given)
// says why for a file that is there but cannot be read, and is empty
// otherwise.
std::optional<QByteArray> readSettingsFile(const QString &path, qint64 maxSize, QString *problem = nullptr);

// Makes the folder and replaces the file whole, so a failed write leaves
// the old file. On failure *error (when given) says why, for the user.
bool writeSettingsFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace brxplugin
