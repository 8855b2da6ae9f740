#pragma once
// What the user's port text names, and where the kernel keeps a port with a
// given base address.
#include <QString>

#include <cstdint>
#include <optional>

namespace parport {

struct PortAddress {
    enum class Kind : uint8_t { Invalid, Device, Base };
    Kind kind = Kind::Invalid;
    QString device; // Kind::Device: the device path
    uint16_t base = 0; // Kind::Base: the data register's I/O address
};

// "/dev/parport0" and "parport0" name a ppdev device; anything else is read as
// a base address in hex, written 378h, 0x378 or 378 (base addresses are always
// hex). The control register at base + 2 must still be an I/O address.
PortAddress parsePortAddress(const QString &text);

// Whether direct I/O may be tried at base: a parallel port's registers start
// on a 4-byte boundary at 100h or above, clear of the PCI configuration ports
// (CF8h-CFFh). Below 100h sit the PC's own timer, interrupt and keyboard
// controllers: a typing error must not write to those as root.
bool isPlausibleDirectBase(uint16_t base);

// "378h", as the diagnostic tool writes addresses.
QString formatBase(uint16_t base);

// The N of the kernel's parportN whose base-addr file (under procRoot, usually
// /proc/sys/dev/parport) starts with `base` in decimal; nothing when none does.
std::optional<int> findParportIndex(const QString &procRoot, uint16_t base);

} // namespace parport
