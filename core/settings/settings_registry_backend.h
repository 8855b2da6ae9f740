// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings in the Windows registry under HKEY_CURRENT_USER: the store's
// names and values carried over to the Qt-free registry key. Built on
// Windows only.
#ifdef _WIN32
#include "registry_key.h"
#include "settings_backend.h"

namespace rivelta {

class SettingsRegistryBackend : public SettingsBackend
{
public:
    bool openKey(const QString &path, bool createIfMissing) override;
    void closeKey() override;
    SettingsRead read(const QString &name) override;
    bool write(const QString &name, const SettingsValue &value) override;

private:
    RegistryKey m_key;
};

} // namespace rivelta
#endif
