// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include "windows_path.h"

#include <windows.h>

namespace rivelta {

namespace {

const std::wstring kExtended = L"\\\\?\\";

bool startsWith(const std::wstring &text, const std::wstring &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// GetFullPathNameW resolves "." and "..", the current folder and drive, and
// turns "/" into "\"; unlike the plain calls it is not bound by MAX_PATH.
std::wstring fullPath(const std::wstring &path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (written == 0 || written >= size)
        return {};
    full.resize(written);
    return full;
}

} // namespace

std::wstring windowsPathForApi(const std::filesystem::path &path)
{
    const std::wstring given = path.wstring();
    // Already in the extended form: the system takes it literally.
    if (startsWith(given, kExtended))
        return given;
    const std::wstring full = fullPath(given);
    if (full.size() < MAX_PATH)
        return full;
    if (startsWith(full, L"\\\\.\\"))
        return full; // a device: no prefix applies
    if (startsWith(full, L"\\\\"))
        return kExtended + L"UNC\\" + full.substr(2); // \\server\share\...
    return kExtended + full;
}

} // namespace rivelta
#endif
