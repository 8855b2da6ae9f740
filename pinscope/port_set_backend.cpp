// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_set_backend.h"

namespace pinscope {

// Each entry must hold a port, since claimedPort() calls it without a null check. An empty list
// gives null, which makes PortAccess::open() go on to its next opener.
std::unique_ptr<PortBackend> PortSetBackend::create(std::vector<Entry> entries)
{
    if (entries.empty())
        return nullptr;
    std::vector<quint16> bases;
    std::vector<Slot> ports;
    for (Entry &entry : entries) {
        // Both lists grow in step, so the index that RegisterMap::find() returns for a base also
        // selects its port in m_ports.
        bases.push_back(entry.base);
        ports.push_back(Slot{std::move(entry.port)});
    }
    return std::unique_ptr<PortBackend>(new PortSetBackend(RegisterMap(std::move(bases)), std::move(ports)));
}

PortSetBackend::PortSetBackend(RegisterMap map, std::vector<Slot> ports)
    : m_map(std::move(map)), m_ports(std::move(ports))
{}

parport::Port *PortSetBackend::claimedPort(std::size_t index)
{
    Slot &slot = m_ports[index];
    if (!slot.claimTried) {
        // Set before the claim, so a failed attempt is remembered too: later accesses get null
        // without asking the port again.
        slot.claimTried = true;
        slot.claimed = slot.port->claim();
    }
    return slot.claimed ? slot.port.get() : nullptr;
}

std::optional<quint8> PortSetBackend::read(quint16 address)
{
    const std::optional<RegisterMap::Hit> hit = m_map.find(address);
    if (!hit)
        return std::nullopt;
    parport::Port *port = claimedPort(hit->port);
    if (!port)
        return std::nullopt;
    // With a base of 0x378, address 0x378 reads data and 0x37A reads control; 0x379 has already
    // left through the missing hit.
    return hit->reg == RegisterMap::Register::Data ? port->readData() : port->readControl();
}

bool PortSetBackend::write(quint16 address, quint8 value)
{
    const std::optional<RegisterMap::Hit> hit = m_map.find(address);
    if (!hit)
        return false;
    parport::Port *port = claimedPort(hit->port);
    if (!port)
        return false;
    return hit->reg == RegisterMap::Register::Data ? port->writeData(value) : port->writeControl(value);
}

} // namespace pinscope
