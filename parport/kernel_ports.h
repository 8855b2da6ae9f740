// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's list of parallel ports (/proc/sys/dev/parport/parportN), read
// from a root folder that tests replace with a fake tree.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace parport {

inline constexpr const char *defaultProcRoot = "/proc/sys/dev/parport";
inline constexpr const char *defaultDevRoot = "/dev";

struct KernelPort
{
    int number;    // N of parportN
    uint16_t base; // I/O base of the data register
    bool operator==(const KernelPort &) const = default;
};

// The base from the contents of a base-addr file: "base\tecr\n" in decimal.
// Nothing when the first field is not a decimal number that fits 16 bits.
std::optional<uint16_t> parseBaseAddr(std::string_view contents);

// Every parportN folder under procRoot whose base-addr file reads well, by N.
// Folders without a readable, sound base-addr file are left out.
std::vector<KernelPort> listKernelPorts(const std::filesystem::path &procRoot);

// The port with this base and the lowest N; nothing when the kernel lists none.
std::optional<KernelPort> findKernelPort(const std::vector<KernelPort> &ports, uint16_t base);

// The ppdev device node of port N under devRoot: devRoot/parportN.
std::filesystem::path devicePath(const std::filesystem::path &devRoot, int number);

} // namespace parport
