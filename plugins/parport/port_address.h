// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user's port text names.
#include <QString>

#include <cstdint>

namespace brxparport {

struct PortAddress
{
    enum class Kind : uint8_t { Invalid, Device, Base };
    Kind kind = Kind::Invalid;
    QString device;    // Kind::Device: the device path
    uint16_t base = 0; // Kind::Base: the data register's I/O address
};

// "/dev/parport0" and "parport0" name a ppdev device; anything else is read as
// a base address in hex, written 378h, 0x378 or 378 (base addresses are always
// hex). The control register at base + 2 must still be an I/O address.
PortAddress parsePortAddress(const QString &text);

// "378h", as the diagnostic tool writes addresses.
QString formatBase(uint16_t base);

} // namespace brxparport
