// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text across the Windows API boundary: UTF-8 inside the program, UTF-16 in
// the wide calls, and the system's own words for an error code. Windows only.
#ifdef _WIN32
#include <string>

namespace rivelta {

std::wstring wideFromUtf8(const std::string &text);
std::string utf8FromWide(const std::wstring &text);

// The system's message for a GetLastError() code, ending in "(error N)";
// just "error N" when the system has no text for it. An insert ("%1") in the
// message is replaced by subject.
std::string systemErrorText(unsigned long code, const std::string &subject = {});

} // namespace rivelta
#endif
