// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "port.h"
#include "port_backend.h"
#include "register_map.h"

#include <memory>
#include <vector>

namespace pinscope {

// Reaches a set of parallel ports by I/O address: the data register at each
// port's base and the control register at base + 2. A port is claimed on its
// first use and kept until the backend goes; a port whose claim fails stays
// silent, and so does every address without a port behind it.
class PortSetBackend final : public PortBackend
{
public:
    struct Entry
    {
        quint16 base;
        std::unique_ptr<parport::Port> port;
    };

    // Null when there is no port to reach.
    static std::unique_ptr<PortBackend> create(std::vector<Entry> entries);

    std::optional<quint8> read(quint16 address) override;
    bool write(quint16 address, quint8 value) override;

private:
    struct Slot
    {
        std::unique_ptr<parport::Port> port;
        bool claimTried = false;
        bool claimed = false;
    };

    PortSetBackend(RegisterMap map, std::vector<Slot> ports);
    parport::Port *claimedPort(std::size_t index);

    RegisterMap m_map;
    std::vector<Slot> m_ports;
};

} // namespace pinscope
