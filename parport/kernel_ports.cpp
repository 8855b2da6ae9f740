// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel_ports.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <system_error>

namespace parport {
namespace {

// Turns the kernel's folder tree into a sorted list of ports and searches that list.
// listKernelPorts walks the root, takes N from each folder name through portNumber and the base
// through readBase, which hands the text to parseBaseAddr. Both parsers build on readNumber, which
// moves a position past the digits so that its caller can check what follows. A folder that fails
// either step is skipped without a report, and a root that cannot be opened gives an empty list.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A run of up to maxDigits decimal digits at text[pos]; pos moves past it.
std::optional<uint32_t> readNumber(std::string_view text, size_t &pos, size_t maxDigits)
{
    const size_t start = pos;
    uint32_t value = 0;
    while (pos < text.size() && isDigit(text[pos]) && pos - start < maxDigits)
        value = value * 10 + uint32_t(text[pos++] - '0');
    // No digits at all is a failure, and so is a digit left over after the limit: with maxDigits
    // 5, "123456" is refused rather than cut to 12345.
    if (pos == start || (pos < text.size() && isDigit(text[pos])))
        return std::nullopt;
    return value;
}

std::optional<int> portNumber(const std::string &folderName)
{
    constexpr std::string_view prefix = "parport";
    if (folderName.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt; // e.g. the kernel's "default" folder
    size_t pos = prefix.size();
    const std::optional<uint32_t> number = readNumber(folderName, pos, 4);
    // The number must end the name: "parport0" gives 0, while "parport", "parport0x" and
    // "parport12345" give nothing.
    if (!number || pos != folderName.size())
        return std::nullopt;
    return int(*number);
}

std::optional<uint16_t> readBase(const std::filesystem::path &folder)
{
    std::ifstream file(folder / "base-addr", std::ios::binary);
    if (!file)
        return std::nullopt;
    // The kernel's file is one short line; anything long is not it.
    char buffer[64];
    file.read(buffer, sizeof buffer);
    // A file shorter than the buffer sets the stream's fail state, so the byte count decides what
    // was read. An empty file gives empty text, which the parser refuses.
    return parseBaseAddr(std::string_view(buffer, size_t(file.gcount())));
}

} // namespace

std::optional<uint16_t> parseBaseAddr(std::string_view text)
{
    size_t pos = 0;
    // Five digits reach at most 99999, so the value cannot overflow before the range check: 65535
    // passes and 65536 is refused.
    const std::optional<uint32_t> base = readNumber(text, pos, 5);
    if (!base || *base > 0xFFFF)
        return std::nullopt;
    // An optional second field, the ECR base, which may read -1 where there is none.
    size_t blanks = pos;
    while (blanks < text.size() && isBlank(text[blanks]))
        ++blanks;
    // pos moves on only when a second field really starts. In "888\t1912\n" it goes to the 1; in
    // "888 \n" it stays put and the blank counts as trailing space.
    if (blanks > pos && blanks < text.size() && (isDigit(text[blanks]) || text[blanks] == '-')) {
        pos = blanks + (text[blanks] == '-' ? 1 : 0);
        // Only the form of this field matters: twenty digits may wrap the 32-bit value, which is
        // dropped.
        if (!readNumber(text, pos, 20))
            return std::nullopt;
    }
    // The cast is needed because isspace is undefined for a negative char.
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos != text.size())
        return std::nullopt;
    return uint16_t(*base);
}

std::vector<KernelPort> listKernelPorts(const std::filesystem::path &procRoot)
{
    std::vector<KernelPort> ports;
    std::error_code error;
    // The error_code forms keep the walk from throwing on file system errors. A failed
    // is_directory skips just that entry, since increment then overwrites the error; a failed
    // increment ends the walk with the ports found so far.
    for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error))
            continue;
        const std::optional<int> number = portNumber(it->path().filename().string());
        if (!number)
            continue;
        if (const std::optional<uint16_t> base = readBase(it->path()))
            ports.push_back({*number, *base});
    }
    // Directory order is unspecified, so the order by N has to be made here.
    std::sort(ports.begin(), ports.end(), [](const KernelPort &a, const KernelPort &b) { return a.number < b.number; });
    return ports;
}

std::optional<KernelPort> findKernelPort(const std::vector<KernelPort> &ports, uint16_t base)
{
    std::optional<KernelPort> found;
    for (const KernelPort &port : ports) {
        // Compares numbers instead of taking the first match, so the list need not be sorted.
        if (port.base == base && (!found || port.number < found->number))
            found = port;
    }
    return found;
}

std::filesystem::path devicePath(const std::filesystem::path &devRoot, int number)
{
    return devRoot / ("parport" + std::to_string(number));
}

} // namespace parport
