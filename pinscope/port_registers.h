// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace pinscope {

// The four parallel-port base addresses the tool offers, in list order, and the
// register arithmetic the handlers share.
namespace PortRegisters {

inline constexpr std::array<quint16, 4> listBases{0x378, 0x278, 0x3BC, 0x2BC};
inline constexpr std::array<const char *, 4> listTexts{"378h", "278h", "3BCh", "2BCh"};

// The base for a list index; nothing for an index outside the list.
constexpr std::optional<quint16> baseForIndex(int index)
{
    if (index < 0 || index >= int(listBases.size()))
        return std::nullopt;
    return listBases[std::size_t(index)];
}

// The control register sits two above the data register; the sum wraps in 16 bits.
constexpr quint16 controlAddress(quint16 base)
{
    return quint16(base + 2);
}

// Control bit n (1 to 4 for bits 0 to 3): the mask that sets it and the one that clears it.
constexpr quint8 setMask(int n)
{
    return quint8(1u << (n - 1));
}

constexpr quint8 clearMask(int n)
{
    return quint8(~setMask(n));
}

constexpr bool isControlBitNumber(int n)
{
    return n >= 1 && n <= 4;
}

} // namespace PortRegisters

} // namespace pinscope
