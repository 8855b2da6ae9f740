// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One shared library opened by path: the platform's loader behind three calls,
// so the plugin host itself stays free of platform code.
//
// Free of Qt on purpose: the Windows side is cross-compiled and run on its
// own (tests/windows), without a Qt for that compiler.
//
// The object does not own the library: copying or destroying it closes
// nothing. Only unload() closes, because the host decides exactly when a
// plugin goes away (and sometimes deliberately never).
#include <filesystem>
#include <string>

namespace rivelta {

class PluginLibrary
{
public:
    // Opens the library at the whole path (never shortened; on Windows any
    // length and any characters, and the library's own DLLs are found beside
    // it). False, and nothing held, when the path is no regular file or the
    // loader refuses it; errorString() then says why.
    bool load(const std::filesystem::path &path);
    // The export of that exact name, or null when there is none or nothing
    // is loaded.
    void *symbol(const char *name) const;
    // True when the library exports that name as something other than a
    // function (data, say): calling it would crash, so such a library is no
    // plugin. False when the name is a function or not exported at all.
    bool exportsNonFunction(const char *name) const;
    // Closes the library; the loader's result is ignored. Afterwards nothing
    // is held.
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }
    // Why the last load failed, in the system's words (UTF-8); empty after
    // a load that succeeded.
    const std::string &errorString() const { return m_error; }

private:
    void *m_handle = nullptr;
    std::string m_error;
};

} // namespace rivelta
