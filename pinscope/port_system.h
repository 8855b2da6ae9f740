// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kernel_ports.h"
#include "port.h"
#include "port_access.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace pinscope {

// How the tool reaches the ports of this machine; tests replace every part.
struct PortSystem
{
    std::filesystem::path procRoot = parport::defaultProcRoot;
    std::filesystem::path devRoot = parport::defaultDevRoot;
    // Opens a ppdev device node without taking the port yet; null when the
    // node cannot be opened.
    std::function<std::unique_ptr<parport::Port>(const std::filesystem::path &device)> openPpdev;
    // Direct I/O at a base; null when the kernel grants no access there.
    std::function<std::unique_ptr<parport::Port>(quint16 base)> openDirect;

    // The real ppdev nodes and I/O ports, each leaving the data lines as found.
    static PortSystem real();
};

// Every port the kernel lists whose ppdev node opens. Null when none does.
std::unique_ptr<PortBackend> openPpdevBackend(const PortSystem &system);

// Direct I/O at those of the bases where the direct I/O rule allows it: never
// at a port the kernel lists, whose driver owns it even when its ppdev node is
// missing. Null when none opens.
std::unique_ptr<PortBackend> openDirectBackend(const PortSystem &system, const std::vector<quint16> &bases);

// Why the ports of this machine cannot be reached: no port at all (the kernel
// lists none and no parportN device exists), a listed port without its device
// (ppdev not loaded), or devices that exist and would not open (permission).
// Unknown when none of these fits.
PortAccess::Absence portAbsence(const PortSystem &system);

// The ways to reach the port, best first: ppdev, then direct I/O at the four
// bases of the port address list.
std::vector<PortAccess::BackendOpener> backendOpeners(const PortSystem &system);

} // namespace pinscope
