// SPDX-License-Identifier: GPL-3.0-or-later
#include "register_map.h"

#include "port_registers.h"

namespace pinscope {

RegisterMap::RegisterMap(std::vector<quint16> bases) : m_bases(std::move(bases)) {}

// Searches in the order given, and the first match wins: with bases 0x378 and 0x37A, address 0x37A
// is control of port 0, not data of port 1.
std::optional<RegisterMap::Hit> RegisterMap::find(quint16 address) const
{
    for (std::size_t i = 0; i < m_bases.size(); ++i) {
        if (address == m_bases[i])
            return Hit{i, Register::Data};
        if (address == PortRegisters::controlAddress(m_bases[i]))
            return Hit{i, Register::Control};
    }
    return std::nullopt;
}

} // namespace pinscope
