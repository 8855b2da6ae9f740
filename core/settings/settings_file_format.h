// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text form of the settings file (see docs/settings.md): UTF-8 lines,
// "[key path]" starting a key, "Name:int=123" and "Name:text=..." values,
// "%XX" escapes for bytes that could not stand as they are.
#include "settings_backend.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace rivelta {

struct SettingsEntry
{
    QString name;
    SettingsValue value; // Integer or Text
};

struct SettingsKey
{
    QString path;
    QList<SettingsEntry> entries;

    // Names compare without regard to case, as in the registry.
    const SettingsEntry *find(const QString &name) const;
    void set(const QString &name, const SettingsValue &value);
};

struct SettingsDocument
{
    QList<SettingsKey> keys;

    const SettingsKey *find(const QString &path) const;
    // The key, added at the end when it is not there yet.
    SettingsKey &obtain(const QString &path);
};

// Files larger than this are taken as damaged rather than read.
inline constexpr qsizetype kMaxSettingsFileSize = 1024 * 1024;

// Nothing when the bytes are not a well-formed settings file.
std::optional<SettingsDocument> parseSettingsFile(const QByteArray &bytes);
QByteArray serializeSettingsFile(const SettingsDocument &doc);

} // namespace rivelta
