// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a program may reach a port by direct I/O instead of through the kernel.
#include "kernel_ports.h"

#include <cstdint>
#include <vector>

namespace parport {

// Whether `base` can be a parallel port's base: its registers start on a
// 4-byte boundary at 100h or above, clear of the PCI configuration ports
// (CF8h-CFFh). Below 100h sit the PC's own timer, interrupt and keyboard
// controllers: a typing error must not write to those as root.
bool isPlausibleDirectBase(uint16_t base);

enum class DirectIo : uint8_t {
    Allowed,
    KernelPort,     // the kernel lists a port there: its driver owns it, use ppdev
    NotPortAddress, // no parallel port can sit there
};

// The one rule for direct I/O at `base`, given the ports the kernel lists.
// A port the kernel drives is never written behind its back, not even when
// its ppdev device is missing (the module is not loaded).
DirectIo directIoRule(uint16_t base, const std::vector<KernelPort> &kernelPorts);

} // namespace parport
