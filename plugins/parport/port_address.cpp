// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_address.h"

#include <QRegularExpression>

namespace brxparport {

// Sorts the user's text into a device path or a base address by trying the forms in turn, and
// leaves the kind Invalid when none fits.
PortAddress parsePortAddress(const QString &raw)
{
    const QString text = raw.trimmed();
    PortAddress address;
    if (text.startsWith(QLatin1Char('/'))) {
        address.kind = PortAddress::Kind::Device;
        address.device = text;
        return address;
    }
    static const QRegularExpression shortDevice(QStringLiteral("^parport(\\d{1,3})$"));
    if (const auto m = shortDevice.match(text); m.hasMatch()) {
        address.kind = PortAddress::Kind::Device;
        address.device = QStringLiteral("/dev/parport") + m.captured(1);
        return address;
    }
    // The digits are hex even without a mark: "378", "378h" and "0x378" all give 0x378, which is
    // 888.
    static const QRegularExpression hex(QStringLiteral("^(?:0[xX])?([0-9A-Fa-f]{1,4})[hH]?$"));
    const auto m = hex.match(text);
    // The pattern allows prefix and suffix together, so "0x378h" is turned down here.
    if (!m.hasMatch()
        || (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
            && text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive)))
        return address;
    const uint value = m.captured(1).toUInt(nullptr, 16);
    // 0xFFFD is the highest base whose control register, at 0xFFFF, still fits 16 bits.
    if (value == 0 || value > 0xFFFD)
        return address;
    address.kind = PortAddress::Kind::Base;
    address.base = uint16_t(value);
    return address;
}

QString formatBase(uint16_t base)
{
    return QString::number(base, 16).toUpper() + QLatin1Char('h');
}

} // namespace brxparport
