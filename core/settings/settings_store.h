// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings of rivelta: one open key for the whole run, holding
// 32-bit integers and texts by name. Reads and writes raise rivelta::Error.
#include "settings_backend.h"

#include <memory>

namespace rivelta {

class SettingsStore
{
public:
    // A store on the current user's root with no key open: the registry on
    // Windows, the settings file elsewhere.
    SettingsStore();
    explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // On failure no key is open and every later read and write fails.
    bool openKey(const QString &path, bool createIfMissing);
    void closeKey();
    bool isOpen() const { return m_open; }

    // Fails with "Failed to get data for '<name>'" when the value is missing,
    // unreadable or larger than 4 bytes, "Invalid data type for '<name>'"
    // when it is no integer.
    int32_t readInteger(const QString &name);
    // Missing or empty gives ""; a value that is no text fails with
    // "Invalid data type for '<name>'". The text ends at its first NUL.
    QString readText(const QString &name);
    // Both fail with "Failed to set data for '<name>'".
    void writeInteger(const QString &name, int32_t value);
    void writeText(const QString &name, const QString &value);

    // "Settings cannot be saved in <folder>: <reason>" when a write would
    // fail now; empty when it would not.
    QString cannotSaveMessage() const;

private:
    SettingsRead readValue(const QString &name);
    void writeValue(const QString &name, const SettingsValue &value);

    std::unique_ptr<SettingsBackend> m_backend;
    bool m_open = false;
};

// The backend of this platform.
std::unique_ptr<SettingsBackend> makePlatformSettingsBackend();

} // namespace rivelta
