#pragma once
// Settings in the Windows registry under HKEY_CURRENT_USER: REG_DWORD for
// integers, REG_SZ for texts. Built on Windows only.
#ifdef _WIN32
#include "settings_backend.h"

namespace rivelta {

class SettingsRegistryBackend : public SettingsBackend
{
public:
    SettingsRegistryBackend() = default;
    ~SettingsRegistryBackend() override;

    bool openKey(const QString &path, bool createIfMissing) override;
    void closeKey() override;
    SettingsRead read(const QString &name) override;
    bool write(const QString &name, const SettingsValue &value) override;

private:
    void *m_key = nullptr; // HKEY
};

} // namespace rivelta
#endif
