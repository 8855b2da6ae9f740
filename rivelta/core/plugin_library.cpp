#include "plugin_library.h"

#include <QFile>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace rivelta {

#ifdef _WIN32

bool PluginLibrary::load(const QString &path)
{
    m_error.clear();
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

void PluginLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

#endif

} // namespace rivelta
