// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace pinscope {

// Maps an I/O address to a register of one of a set of known ports: the data
// register at a port's base and the control register at base + 2. Every other
// address (the status register included) maps to nothing.
class RegisterMap
{
public:
    enum class Register { Data, Control };

    struct Hit
    {
        std::size_t port; // index into the bases given at construction
        Register reg;
        bool operator==(const Hit &) const = default;
    };

    explicit RegisterMap(std::vector<quint16> bases);

    std::optional<Hit> find(quint16 address) const;
    const std::vector<quint16> &bases() const { return m_bases; }

private:
    std::vector<quint16> m_bases;
};

} // namespace pinscope
