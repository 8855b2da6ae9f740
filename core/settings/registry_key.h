// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One key under HKEY_CURRENT_USER and its values: REG_DWORD for integers,
// REG_SZ for texts. Free of Qt, so the Windows side is cross-compiled and
// tested on its own (tests/windows). Windows only.
#ifdef _WIN32
#include <cstddef>
#include <cstdint>
#include <string>

namespace rivelta {

struct RegistryValue
{
    enum class Type { Integer, Text, Other };
    Type type = Type::Other;
    int32_t integer = 0;
    std::wstring text;   // up to the first NUL, as the registry's readers take it
    size_t dataSize = 0; // bytes as stored (a text's terminating NUL included)
};

struct RegistryRead
{
    enum class Status { Found, Missing, Failed };
    Status status = Status::Failed;
    RegistryValue value;
};

class RegistryKey
{
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    // Opens HKEY_CURRENT_USER\path for reading and writing; creates it when
    // asked. Whatever was open before is closed first.
    bool open(const std::wstring &path, bool createIfMissing);
    void close();
    bool isOpen() const { return m_key != nullptr; }

    // Missing when the value does not exist; Failed for a REG_DWORD of
    // another size than 4 bytes, an error, or no key open. Any other type is
    // Found as Other, with its size.
    RegistryRead read(const std::wstring &name) const;
    bool writeInteger(const std::wstring &name, int32_t value);
    bool writeText(const std::wstring &name, const std::wstring &text);

private:
    void *m_key = nullptr; // HKEY
};

} // namespace rivelta
#endif
