// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_system.h"

#include "direct_io_rule.h"
#include "direct_port.h"
#include "port_registers.h"
#include "port_set_backend.h"
#include "ppdev_port.h"

namespace pinscope {

// Only the two openers are filled in; the proc and dev roots keep their defaults. Both openers
// must be set before the backend functions run, because calling an empty std::function throws.
PortSystem PortSystem::real()
{
    // Elsewhere than Linux both open nothing, so the port stays closed: reads
    // give 0 and writes do nothing. A backend over a user-installed port I/O
    // driver would be added here.
    PortSystem system;
    system.openPpdev = [](const std::filesystem::path &device) -> std::unique_ptr<parport::Port> {
        return parport::PpdevPort::open(device, parport::DataLines::AsFound, nullptr);
    };
    system.openDirect = [](quint16 base) -> std::unique_ptr<parport::Port> {
        return parport::DirectPort::open(base, parport::DataLines::AsFound, nullptr);
    };
    return system;
}

std::unique_ptr<PortBackend> openPpdevBackend(const PortSystem &system)
{
    std::vector<PortSetBackend::Entry> entries;
    // The port number picks the device node, while the base is what later accesses are matched
    // against. A node that does not open is skipped, so one bad port does not hide the others.
    for (const parport::KernelPort &kernelPort : parport::listKernelPorts(system.procRoot)) {
        if (auto port = system.openPpdev(parport::devicePath(system.devRoot, kernelPort.number)))
            entries.push_back({kernelPort.base, std::move(port)});
    }
    return PortSetBackend::create(std::move(entries));
}

std::unique_ptr<PortBackend> openDirectBackend(const PortSystem &system, const std::vector<quint16> &bases)
{
    // Read once, so all bases are judged against the same kernel list.
    const std::vector<parport::KernelPort> kernelPorts = parport::listKernelPorts(system.procRoot);
    std::vector<PortSetBackend::Entry> entries;
    for (quint16 base : bases) {
        // The rule is asked before openDirect, so a base it does not allow is never touched.
        if (parport::directIoRule(base, kernelPorts) != parport::DirectIo::Allowed)
            continue;
        if (auto port = system.openDirect(base))
            entries.push_back({base, std::move(port)});
    }
    return PortSetBackend::create(std::move(entries));
}

namespace {

// Any parportN device node under devRoot, listed by the kernel or not.
bool anyPortDevice(const std::filesystem::path &devRoot)
{
    // The error code overloads keep a missing or unreadable directory from throwing: the loop ends
    // and the answer is false.
    std::error_code error;
    for (std::filesystem::directory_iterator it(devRoot, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // At least one character must follow the seven of "parport", and all of them must be
        // digits: "parport0" passes, "parport" and "parport0x" do not.
        if (name.size() > 7 && name.starts_with("parport")
            && name.find_first_not_of("0123456789", 7) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// Looks only at what exists and opens no port itself, so NoAccess is a sound answer only after the
// openers have failed.
PortAccess::Absence portAbsence(const PortSystem &system)
{
    const std::vector<parport::KernelPort> kernelPorts = parport::listKernelPorts(system.procRoot);
    // A device node without a listed port contradicts NoPort, so that mix is reported as Unknown.
    if (kernelPorts.empty())
        return anyPortDevice(system.devRoot) ? PortAccess::Absence::Unknown : PortAccess::Absence::NoPort;
    std::error_code error;
    // One existing node is enough for NoAccess, even if other listed ports lack theirs. A failed
    // exists() check counts as no node.
    for (const parport::KernelPort &port : kernelPorts) {
        if (std::filesystem::exists(parport::devicePath(system.devRoot, port.number), error))
            return PortAccess::Absence::NoAccess;
    }
    return PortAccess::Absence::NoDriver;
}

// Each opener holds its own copy of the system, so it may outlive the argument, and it lists the
// kernel ports anew on every call.
std::vector<PortAccess::BackendOpener> backendOpeners(const PortSystem &system)
{
    return {
        [system] { return openPpdevBackend(system); },
        [system] {
            return openDirectBackend(system, {PortRegisters::listBases.begin(), PortRegisters::listBases.end()});
        },
    };
}

} // namespace pinscope
