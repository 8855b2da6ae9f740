// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef _WIN32
#include "plugin_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#ifdef __linux__
#include <elf.h>
#include <link.h>
#endif

namespace rivelta {

bool PluginLibrary::load(const std::filesystem::path &path)
{
    m_error.clear();
    // A named pipe would block the loader for good.
    struct stat st
    {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = "not a regular file";
        return false;
    }
    // RTLD_NOW: a library with unresolved symbols fails here, not in the
    // middle of a playback tick. RTLD_LOCAL: plugins cannot see each other.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = dlerror();
        m_error = why ? why : "dlopen failed";
    }
    return m_handle != nullptr;
}

void *PluginLibrary::symbol(const char *name) const
{
    if (!m_handle)
        return nullptr;
    return dlsym(m_handle, name);
}

bool PluginLibrary::exportsNonFunction(const char *name) const
{
    void *address = symbol(name);
    if (!address)
        return false;
#ifdef __linux__
    // The loader's own record of the symbol at that address says what it is.
    // An indirect function resolves to its implementation, itself a function.
    Dl_info info{};
    void *found = nullptr;
    if (!dladdr1(address, &info, &found, RTLD_DL_SYMENT) || !found)
        return true;
    const auto *entry = static_cast<const ElfW(Sym) *>(found);
    const unsigned type = ELF64_ST_TYPE(entry->st_info);
    return type != STT_FUNC && type != STT_GNU_IFUNC;
#else
    return false;
#endif
}

void PluginLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace rivelta
#endif
