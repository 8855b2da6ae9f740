/*
 * Keeps one registry key open and carries settings between its values and SettingsValue. A
 * successful openKey has to come before read and write, since both hand m_key straight to the
 * registry calls. The key is released by closeKey, by the destructor and by the next openKey, so
 * one object holds at most one handle.
 */
#ifdef _WIN32
#include "settings_registry_backend.h"

#include <windows.h>

#include <cstring>

#include <vector>

namespace rivelta {

namespace {

HKEY hkey(void *key)
{
    return static_cast<HKEY>(key);
}

const wchar_t *wide(const QString &s)
{
    return reinterpret_cast<const wchar_t *>(s.utf16());
}

} // namespace

SettingsRegistryBackend::~SettingsRegistryBackend()
{
    closeKey();
}

bool SettingsRegistryBackend::openKey(const QString &path, bool createIfMissing)
{
    // Closing first means a failed open leaves no key held, not the previous one.
    closeKey();
    HKEY key = nullptr;
    LONG rc;
    if (createIfMissing)
        rc = RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
    else
        rc = RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, KEY_ALL_ACCESS, &key);
    if (rc != ERROR_SUCCESS)
        return false;
    m_key = key;
    return true;
}

void SettingsRegistryBackend::closeKey()
{
    if (m_key)
        RegCloseKey(hkey(m_key));
    m_key = nullptr;
}

SettingsRead SettingsRegistryBackend::read(const QString &name)
{
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns the size; it also tells a missing value
    // from other failures.
    LONG rc = RegQueryValueExW(hkey(m_key), wide(name), nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND)
        return {SettingsRead::Status::Missing, {}};
    if (rc != ERROR_SUCCESS)
        return {};
    // The spare zeroed wchar_t keeps the buffer non-empty for a value of 0 bytes. It is not
    // counted in size, so a value that grew between the two queries makes the second one fail.
    std::vector<BYTE> data(size + sizeof(wchar_t));
    rc = RegQueryValueExW(hkey(m_key), wide(name), nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS)
        return {};
    SettingsValue value;
    value.dataSize = size;
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD dw = 0;
        std::memcpy(&dw, data.data(), sizeof dw);
        value.type = SettingsValue::Type::Integer;
        value.integer = static_cast<int32_t>(dw);
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        value.type = SettingsValue::Type::Text;
        value.text = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(data.data()),
                                             size / sizeof(wchar_t));
    } else if (type == REG_DWORD) {
        return {};
    }
    return {SettingsRead::Status::Found, value};
}

bool SettingsRegistryBackend::write(const QString &name, const SettingsValue &value)
{
    LONG rc;
    if (value.type == SettingsValue::Type::Integer) {
        const DWORD dw = static_cast<DWORD>(value.integer);
        rc = RegSetValueExW(hkey(m_key), wide(name), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dw),
                            sizeof dw);
    } else if (value.type == SettingsValue::Type::Text) {
        // The byte count includes the terminating null that REG_SZ expects: "abc" gives (3 + 1) *
        // 2 = 8.
        const DWORD bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
        rc = RegSetValueExW(hkey(m_key), wide(name), 0, REG_SZ,
                            reinterpret_cast<const BYTE *>(value.text.utf16()), bytes);
    } else {
        return false;
    }
    return rc == ERROR_SUCCESS;
}

} // namespace rivelta
#endif
