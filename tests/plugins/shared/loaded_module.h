// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A built plugin module opened with dlopen, for tests that call its entry
// points directly rather than through the host. Closed when destroyed.
#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>

class LoadedModule
{
public:
    explicit LoadedModule(const char *path) : m_path(path), m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            m_error = dlerror();
    }
    ~LoadedModule()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    bool isLoaded() const { return m_handle != nullptr; }
    const char *error() const { return m_error.constData(); }

    // The entry point by name; a missing one ends the test run, since every
    // later call would crash.
    template<class F> F entry(const char *name) const
    {
        auto f = m_handle ? reinterpret_cast<F>(dlsym(m_handle, name)) : nullptr;
        if (!f)
            qFatal("%s has no %s", m_path.constData(), name);
        return f;
    }

private:
    QByteArray m_path;
    void *m_handle;
    QByteArray m_error;
};
