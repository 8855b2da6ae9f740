// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path as the wide Windows calls want it: absolute, with backslashes, and
// with the "\\?\" prefix when it is too long for the plain form (260
// characters or more), so no call stops at MAX_PATH. Windows only.
#ifdef _WIN32
#include <filesystem>
#include <string>

namespace rivelta {

// Empty when the system cannot make the path absolute.
std::wstring windowsPathForApi(const std::filesystem::path &path);

} // namespace rivelta
#endif
