/*
 * Opens a device for each listed parallel port it can and serves byte reads and writes by I/O
 * address. An access first goes through the register map, which turns the address into a port
 * index and a register, then through the claim step, and only then reaches the device. The map and
 * the port list share that index, so they must be built together and stay in the same order.
 */
#include "ppdev_backend.h"

#include "parport_proc.h"

std::unique_ptr<PortBackend> PpdevBackend::open(const QString &procRoot, const QString &devRoot,
                                                const ParportDeviceOpener &openDevice)
{
    std::vector<quint16> bases;
    std::vector<Port> ports;
    for (const ParportProc::Entry &entry : ParportProc::listPorts(procRoot)) {
        std::unique_ptr<ParportDevice> device =
            openDevice(ParportProc::devicePath(devRoot, entry.number));
        if (!device)
            continue;
        // A skipped port enters neither list: if the first of two does not open, the second has
        // index 0 in both.
        bases.push_back(entry.base);
        ports.push_back(Port{std::move(device)});
    }
    if (ports.empty())
        return nullptr;
    return std::unique_ptr<PortBackend>(new PpdevBackend(RegisterMap(std::move(bases)), std::move(ports)));
}

PpdevBackend::PpdevBackend(RegisterMap map, std::vector<Port> ports)
    : m_map(std::move(map))
    , m_ports(std::move(ports))
{
}

ParportDevice *PpdevBackend::claimedDevice(std::size_t port)
{
    Port &p = m_ports[port];
    // One attempt per port: the flag is set whatever claim() returns, so a failure lasts as long
    // as this backend.
    if (!p.claimTried) {
        p.claimTried = true;
        p.claimed = p.device->claim();
    }
    return p.claimed ? p.device.get() : nullptr;
}

std::optional<quint8> PpdevBackend::read(quint16 address)
{
    const std::optional<RegisterMap::Hit> hit = m_map.find(address);
    if (!hit)
        return std::nullopt;
    ParportDevice *device = claimedDevice(hit->port);
    if (!device)
        return std::nullopt;
    return hit->reg == RegisterMap::Register::Data ? device->readData() : device->readControl();
}

// False covers an unmapped address, a failed claim and a write the device refused.
bool PpdevBackend::write(quint16 address, quint8 value)
{
    const std::optional<RegisterMap::Hit> hit = m_map.find(address);
    if (!hit)
        return false;
    ParportDevice *device = claimedDevice(hit->port);
    if (!device)
        return false;
    return hit->reg == RegisterMap::Register::Data ? device->writeData(value)
                                                   : device->writeControl(value);
}
