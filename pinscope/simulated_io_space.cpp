// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_io_space.h"

#include <algorithm>
#include <iterator>

namespace pinscope {

// Works directly on the registers and log of the space it refers to, and counts itself there for
// connected(). Its destructor writes that count, so the space must still exist then.
class SimulatedIoSpace::Connection final : public PortBackend
{
public:
    explicit Connection(SimulatedIoSpace &port) : m_port(port) { ++m_port.m_connections; }

    ~Connection() override { --m_port.m_connections; }

    std::optional<quint8> read(quint16 address) override
    {
        // The array has 0x10000 entries, so every 16-bit address is a valid index and a read
        // always gives a value.
        const quint8 value = m_port.m_registers[address];
        m_port.m_log.push_back({Access::Read, address, value});
        return value;
    }

    bool write(quint16 address, quint8 value) override
    {
        m_port.m_registers[address] = value;
        m_port.m_log.push_back({Access::Write, address, value});
        return true;
    }

private:
    SimulatedIoSpace &m_port;
};

// Several connections may be open at once; they share one register file and one log.
std::unique_ptr<PortBackend> SimulatedIoSpace::connect()
{
    return std::make_unique<Connection>(*this);
}

// Returns a copy in recorded order, which a later clearLog() does not change.
std::vector<SimulatedIoSpace::Access> SimulatedIoSpace::writes() const
{
    std::vector<Access> result;
    std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(result),
                 [](const Access &a) { return a.kind == Access::Write; });
    return result;
}

} // namespace pinscope
