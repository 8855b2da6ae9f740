// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include "settings_registry_backend.h"

namespace rivelta {

namespace {

// Carries the store's calls over to one registry key, turning QString into std::wstring on the way
// in and the key's types and statuses into the store's on the way out. openKey() has to succeed
// first: without an open key, read() reports Failed and write() returns false.
SettingsValue::Type settingsType(RegistryValue::Type type)
{
    switch (type) {
    case RegistryValue::Type::Integer:
        return SettingsValue::Type::Integer;
    case RegistryValue::Type::Text:
        return SettingsValue::Type::Text;
    case RegistryValue::Type::Other:
        break;
    }
    return SettingsValue::Type::Other;
}

SettingsRead::Status settingsStatus(RegistryRead::Status status)
{
    switch (status) {
    case RegistryRead::Status::Found:
        return SettingsRead::Status::Found;
    case RegistryRead::Status::Missing:
        return SettingsRead::Status::Missing;
    case RegistryRead::Status::Failed:
        break;
    }
    return SettingsRead::Status::Failed;
}

} // namespace

bool SettingsRegistryBackend::openKey(const QString &path, bool createIfMissing)
{
    return m_key.open(path.toStdWString(), createIfMissing);
}

void SettingsRegistryBackend::closeKey()
{
    m_key.close();
}

// Unless the status is Found, the value holds only defaults (Other, 0, empty), so look at the
// status first.
SettingsRead SettingsRegistryBackend::read(const QString &name)
{
    const RegistryRead found = m_key.read(name.toStdWString());
    SettingsRead result;
    result.status = settingsStatus(found.status);
    result.value.type = settingsType(found.value.type);
    result.value.integer = found.value.integer;
    result.value.text = QString::fromStdWString(found.value.text);
    // Taken as stored, not worked out from the text: "ab", NUL, "cd", NUL gives the text "ab" but
    // 12 bytes.
    result.value.dataSize = qsizetype(found.value.dataSize);
    return result;
}

bool SettingsRegistryBackend::write(const QString &name, const SettingsValue &value)
{
    switch (value.type) {
    case SettingsValue::Type::Integer:
        return m_key.writeInteger(name.toStdWString(), value.integer);
    case SettingsValue::Type::Text:
        return m_key.writeText(name.toStdWString(), value.text.toStdWString());
    // Refused before the registry is touched.
    case SettingsValue::Type::Other:
        break;
    }
    return false;
}

} // namespace rivelta
#endif
