// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the settings store keeps its values: the per-user registry on
// Windows, a file per user elsewhere. A backend knows nothing of the
// store's messages; it reports what it found and the store decides.
#include <QString>
#include <cstdint>

namespace rivelta {

struct SettingsValue
{
    enum class Type { Integer, Text, Other };
    Type type = Type::Other;
    int32_t integer = 0;
    QString text;
    // Bytes the value occupies in the registry's own terms (4 for an integer,
    // UTF-16 with its terminating NUL for a text). An integer read fails on a
    // value that does not fit into 4 bytes before its type is looked at.
    qsizetype dataSize = 0;

    static SettingsValue ofInteger(int32_t v) { return {Type::Integer, v, {}, 4}; }
    static SettingsValue ofText(const QString &t) { return {Type::Text, 0, t, (t.size() + 1) * 2}; }
};

struct SettingsRead
{
    enum class Status { Found, Missing, Failed };
    Status status = Status::Failed;
    SettingsValue value;
};

class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;
    // Opens the key (a path of names joined by "\"); creates it when asked.
    virtual bool openKey(const QString &path, bool createIfMissing) = 0;
    virtual void closeKey() = 0;
    virtual SettingsRead read(const QString &name) = 0;
    virtual bool write(const QString &name, const SettingsValue &value) = 0;
    // Where the values are kept, and why a write there would fail now:
    // empty when it would not (or the backend cannot tell).
    virtual QString place() const { return {}; }
    virtual QString writeProblem() const { return {}; }
};

} // namespace rivelta
