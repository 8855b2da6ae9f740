// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include "plugin_library.h"

#include "windows_path.h"
#include "windows_text.h"

#include <windows.h>

namespace rivelta {

namespace {

// The plugin's own folder first for the DLLs it needs (a helper DLL, the
// compiler's run-time), whatever the current folder is; then the program's
// folder and the system's. Needs an absolute path, which it gets.
constexpr DWORD kSearchFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

bool isRegularFile(const std::wstring &path, std::string *why)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        *why = systemErrorText(GetLastError());
        return false;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        *why = "not a regular file";
        return false;
    }
    return true;
}

} // namespace

bool PluginLibrary::load(const std::filesystem::path &path)
{
    m_error.clear();
    const std::wstring native = windowsPathForApi(path);
    if (native.empty()) {
        m_error = "not a regular file";
        return false;
    }
    if (!isRegularFile(native, &m_error))
        return false;
    // A missing dependency must come back as an error code, never as a box
    // that the system shows on the program's behalf.
    DWORD oldMode = 0;
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = LoadLibraryExW(native.c_str(), nullptr, kSearchFlags);
    const DWORD error = module ? 0 : GetLastError();
    if (quiet)
        SetThreadErrorMode(oldMode, nullptr);
    m_handle = reinterpret_cast<void *>(module);
    if (!m_handle)
        m_error = systemErrorText(error, utf8FromWide(path.filename().wstring()));
    return m_handle != nullptr;
}

void *PluginLibrary::symbol(const char *name) const
{
    if (!m_handle)
        return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

bool PluginLibrary::exportsNonFunction(const char *name) const
{
    void *address = symbol(name);
    if (!address)
        return false;
    // A function lives in executable memory; exported data does not.
    MEMORY_BASIC_INFORMATION memory{};
    if (!VirtualQuery(address, &memory, sizeof memory))
        return true;
    const DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (memory.Protect & executable) == 0;
}

void PluginLibrary::unload()
{
    if (m_handle)
        FreeLibrary(static_cast<HMODULE>(m_handle));
    m_handle = nullptr;
}

} // namespace rivelta
#endif
