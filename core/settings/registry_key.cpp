// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include "registry_key.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace rivelta {

namespace {

HKEY hkey(void *key)
{
    return static_cast<HKEY>(key);
}

// A value that another running copy keeps lengthening could in theory make
// every read come too late; give up after this many.
constexpr int kReadAttempts = 100;

struct RawValue
{
    LONG status = ERROR_INVALID_HANDLE;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The value's type and bytes. Asking the size first and reading second leaves
// a gap in which another running copy may lengthen the value: the read then
// says ERROR_MORE_DATA with the size now needed, and is simply made again.
RawValue queryValue(HKEY key, const std::wstring &name)
{
    RawValue raw;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD size = DWORD(raw.data.size());
        raw.status = RegQueryValueExW(key, name.c_str(), nullptr, &raw.type,
                                      raw.data.empty() ? nullptr : raw.data.data(), &size);
        const bool sizeOnly = raw.status == ERROR_SUCCESS && raw.data.empty() && size > 0;
        if (raw.status != ERROR_MORE_DATA && !sizeOnly) {
            if (raw.status == ERROR_SUCCESS)
                raw.data.resize(size);
            return raw;
        }
        raw.data.resize(size);
    }
    raw.status = ERROR_MORE_DATA;
    return raw;
}

std::wstring textOf(const std::vector<BYTE> &data)
{
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    text.resize(std::wcslen(text.c_str())); // stored with its NUL, or cut at one
    return text;
}

} // namespace

RegistryKey::~RegistryKey()
{
    close();
}

bool RegistryKey::open(const std::wstring &path, bool createIfMissing)
{
    close();
    HKEY key = nullptr;
    const REGSAM access = KEY_READ | KEY_WRITE;
    const LONG rc = createIfMissing ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                                      REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr)
                                    : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
    if (rc != ERROR_SUCCESS)
        return false;
    m_key = key;
    return true;
}

void RegistryKey::close()
{
    if (m_key)
        RegCloseKey(hkey(m_key));
    m_key = nullptr;
}

RegistryRead RegistryKey::read(const std::wstring &name) const
{
    if (!m_key)
        return {};
    const RawValue raw = queryValue(hkey(m_key), name);
    if (raw.status == ERROR_FILE_NOT_FOUND)
        return {RegistryRead::Status::Missing, {}};
    if (raw.status != ERROR_SUCCESS)
        return {};
    RegistryValue value;
    value.dataSize = raw.data.size();
    if (raw.type == REG_DWORD) {
        if (raw.data.size() != sizeof(DWORD))
            return {};
        DWORD dw = 0;
        std::memcpy(&dw, raw.data.data(), sizeof dw);
        value.type = RegistryValue::Type::Integer;
        value.integer = static_cast<int32_t>(dw);
    } else if (raw.type == REG_SZ || raw.type == REG_EXPAND_SZ) {
        value.type = RegistryValue::Type::Text;
        value.text = textOf(raw.data);
    }
    return {RegistryRead::Status::Found, value};
}

bool RegistryKey::writeInteger(const std::wstring &name, int32_t value)
{
    if (!m_key)
        return false;
    const DWORD dw = static_cast<DWORD>(value);
    return RegSetValueExW(hkey(m_key), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dw), sizeof dw)
        == ERROR_SUCCESS;
}

bool RegistryKey::writeText(const std::wstring &name, const std::wstring &text)
{
    if (!m_key)
        return false;
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(hkey(m_key), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()), bytes)
        == ERROR_SUCCESS;
}

} // namespace rivelta
#endif
