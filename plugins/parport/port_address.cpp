#include "port_address.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace parport {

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
    static const QRegularExpression hex(
        QStringLiteral("^(?:0[xX])?([0-9A-Fa-f]{1,4})[hH]?$"));
    const auto m = hex.match(text);
    if (!m.hasMatch() || (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          && text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive)))
        return address;
    const uint value = m.captured(1).toUInt(nullptr, 16);
    if (value == 0 || value > 0xFFFD)
        return address;
    address.kind = PortAddress::Kind::Base;
    address.base = uint16_t(value);
    return address;
}

bool isPlausibleDirectBase(uint16_t base)
{
    const unsigned last = unsigned(base) + 2;
    const bool touchesPciConfig = base <= 0xCFF && last >= 0xCF8;
    return base >= 0x100 && base % 4 == 0 && !touchesPciConfig;
}

QString formatBase(uint16_t base)
{
    return QString::number(base, 16).toUpper() + QLatin1Char('h');
}

std::optional<int> findParportIndex(const QString &procRoot, uint16_t base)
{
    static const QRegularExpression name(QStringLiteral("^parport(\\d{1,3})$"));
    std::optional<int> found;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const auto m = name.match(entry);
        if (!m.hasMatch())
            continue;
        QFile file(procRoot + QLatin1Char('/') + entry + QStringLiteral("/base-addr"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "888\t1912\n": the base, then the ECR base, both in decimal.
        const QByteArray first = file.read(64).simplified().split(' ').value(0);
        bool ok = false;
        const uint value = first.toUInt(&ok);
        if (!ok || value != base)
            continue;
        const int index = m.captured(1).toInt();
        if (!found || index < *found)
            found = index;
    }
    return found;
}

} // namespace parport
