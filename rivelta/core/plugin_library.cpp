#include "plugin_library.h"

#include "regular_file.h"

#include <QFile>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <dlfcn.h>
#  ifdef __linux__
#    include <elf.h>
#    include <link.h>
#  endif
#endif

namespace rivelta {

#ifdef _WIN32

bool PluginLibrary::load(const QString &path)
{
    m_error.clear();
    if (!isRegularFile(path)) {
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    m_handle = reinterpret_cast<void *>(LoadLibraryA(path.toLocal8Bit().constData()));
    if (!m_handle)
        m_error = QStringLiteral("LoadLibraryA failed with error %1").arg(GetLastError());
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
    MEMORY_BASIC_INFORMATION memory {};
    if (!VirtualQuery(address, &memory, sizeof memory))
        return true;
    const DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE
        | PAGE_EXECUTE_WRITECOPY;
    return (memory.Protect & executable) == 0;
}

void PluginLibrary::unload()
{
    if (m_handle)
        FreeLibrary(static_cast<HMODULE>(m_handle));
    m_handle = nullptr;
}

#else

bool PluginLibrary::load(const QString &path)
{
    m_error.clear();
    // A named pipe would block the loader for good.
    if (!isRegularFile(path)) {
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    // RTLD_NOW: a library with unresolved symbols fails here, not in the
    // middle of a playback tick. RTLD_LOCAL: plugins cannot see each other.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = dlerror();
        m_error = why ? QString::fromLocal8Bit(why) : QStringLiteral("dlopen failed");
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
    Dl_info info {};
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

#endif

} // namespace rivelta
