// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a plugin's settings file: UTF-8, one key=value a line, LF or
// CRLF line ends, blank lines and lines starting with # ignored.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace brxplugin {

// The fields by key, or nothing when the text is not UTF-8, a line has no
// key, a key is not among the allowed ones or stands twice. Values are kept
// as written; which keys must be present is the caller's rule.
std::optional<QMap<QString, QString>> splitKeyValueText(const QByteArray &bytes, const QStringList &allowedKeys);

} // namespace brxplugin
