// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_value_text.h"

namespace brxplugin {

// Takes the whole text or refuses it: one bad line discards the fields gathered before it.
std::optional<QMap<QString, QString>> splitKeyValueText(const QByteArray &bytes, const QStringList &allowedKeys)
{
    const QString text = QString::fromUtf8(bytes);
    // Invalid bytes decode to replacement characters, which do not encode back to the same bytes.
    if (text.toUtf8() != bytes) // not UTF-8
        return std::nullopt;
    QMap<QString, QString> fields;
    for (const QString &raw : text.split('\n')) {
        const QString line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        // Catches both a missing = (-1) and an empty key (0).
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq);
        if (!allowedKeys.contains(key) || fields.contains(key))
            return std::nullopt;
        // Split at the first = only: a=b=c gives b=c.
        fields.insert(key, line.mid(eq + 1));
    }
    return fields;
}

} // namespace brxplugin
