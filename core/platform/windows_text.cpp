// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include "windows_text.h"

#include <windows.h>

namespace rivelta {

// Converts text between UTF-8 and UTF-16 and puts system error codes into words. Both converters
// call the system twice, first for the size and then to fill a string of that size; when the first
// call gives no size, the result is empty.
std::wstring wideFromUtf8(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string utf8FromWide(const std::wstring &text)
{
    // The system call treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::string systemErrorText(unsigned long code, const std::string &subject)
{
    const std::string number = "error " + std::to_string(code);
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the system writes the address of its own buffer into the pointer, hence
    // the cast and the LocalFree below. IGNORE_INSERTS leaves "%1" in the text to be replaced
    // later.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text = length ? utf8FromWide(std::wstring(buffer, length)) : std::string();
    LocalFree(buffer);
    // System messages usually end in a line break, which would split the text from its number.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        return number;
    if (const size_t insert = text.find("%1"); insert != std::string::npos)
        text.replace(insert, 2, subject.empty() ? std::string("The file") : subject);
    return text + " (" + number + ")";
}

} // namespace rivelta
#endif
