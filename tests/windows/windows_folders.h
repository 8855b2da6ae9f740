// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders and files for the Windows checks, made through the wide calls with
// the "\\?\" form so that no length or character set stops them.
#include <windows.h>

#include <string>

namespace wincheck {

// The folder that holds the running program, with a trailing backslash.
inline std::wstring programFolder()
{
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    std::wstring path(buffer, n);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

inline std::wstring extended(const std::wstring &absolute)
{
    return absolute.rfind(L"\\\\?\\", 0) == 0 ? absolute : L"\\\\?\\" + absolute;
}

// Makes every missing folder of an absolute path.
inline bool makeFolders(const std::wstring &absolute)
{
    const std::wstring path = extended(absolute);
    for (size_t at = path.find(L'\\', 7); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

inline bool copyInto(const std::wstring &file, const std::wstring &folder)
{
    const std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
    return makeFolders(folder) && CopyFileW(extended(file).c_str(), extended(folder + L"\\" + name).c_str(), FALSE);
}

} // namespace wincheck
