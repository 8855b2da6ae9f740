// SPDX-License-Identifier: GPL-3.0-or-later
#include "served_address.h"

#include <QRegularExpression>

namespace rivelta::web {

namespace {

// Reads the address to serve from the --web text, and checks the Host and Origin headers of
// requests against it. A Host is split by splitHostPort(), must carry the served port, and is then
// judged as "localhost" or, through ipLiteral(), as an IP address; originAllowed() builds on that
// check. The option and the headers share portNumber() and ipLiteral(), so both follow the same
// rules for ports and addresses.
struct HostPort
{
    QByteArray host; // without brackets
    int port = 0;
};

// Digits only, 1..65535.
int portNumber(const QByteArray &text)
{
    // Five digits at most keep toInt() within range: 99999 converts and is then refused as above
    // 65535. The result 0 means no usable port, which also covers the text "0".
    if (text.isEmpty() || text.size() > 5)
        return 0;
    for (char c : text)
        if (c < '0' || c > '9')
            return 0;
    const int port = text.toInt();
    return port <= 65535 ? port : 0;
}

// "name:port", "[v6]:port", or either without a port (then the default
// port given, as a browser omits it). Anything else, nullopt.
std::optional<HostPort> splitHostPort(const QByteArray &text, int defaultPort)
{
    HostPort result;
    QByteArray portText;
    bool hasPort = false;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0)
            return std::nullopt;
        // For "[::1]:8080" the bracket closes at 4, so the host is the 3 bytes "::1" and the rest
        // is ":8080".
        result.host = text.mid(1, close - 1);
        const QByteArray rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return std::nullopt;
            portText = rest.mid(1);
            hasPort = true;
        }
    } else {
        const qsizetype colon = text.indexOf(':');
        if (colon >= 0 && text.indexOf(':', colon + 1) >= 0)
            return std::nullopt; // a bare IPv6 literal is no valid Host
        result.host = colon < 0 ? text : text.left(colon);
        if (colon >= 0) {
            portText = text.mid(colon + 1);
            hasPort = true;
        }
    }
    // hasPort tells "name" from "name:". The first takes the default port; the second has an empty
    // port text, which gives 0 and is refused.
    result.port = hasPort ? portNumber(portText) : defaultPort;
    if (result.host.isEmpty() || result.port == 0)
        return std::nullopt;
    return result;
}

// An IP literal in its one canonical spelling: "127.0.0.1" but not
// "127.1" or "0x7f.0.0.1", which QHostAddress would also read.
std::optional<QHostAddress> ipLiteral(const QByteArray &text)
{
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(text)))
        return std::nullopt;
    // Only IPv4 is held to one spelling. IPv6 may be written short or long, as sameAddress()
    // compares values and not text.
    if (address.protocol() == QAbstractSocket::IPv4Protocol && address.toString() != QString::fromLatin1(text))
        return std::nullopt;
    return address;
}

bool sameAddress(const QHostAddress &a, const QHostAddress &b)
{
    // The tolerant comparison lets an IPv4 address equal its IPv6-mapped form, such as
    // ::ffff:192.168.1.20.
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

bool ServedAddress::isAny() const
{
    return m_address == QHostAddress::AnyIPv4 || m_address == QHostAddress::AnyIPv6 || m_address == QHostAddress::Any;
}

QString ServedAddress::display() const
{
    const QString host = m_address.toString();
    return m_address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]:%2").arg(host).arg(m_port)
                                                                 : QStringLiteral("%1:%2").arg(host).arg(m_port);
}

bool ServedAddress::hostAllowed(const QByteArray &host) const
{
    // 80 is the port of plain http, so a Host without a port matches only when the page is served
    // on 80.
    const std::optional<HostPort> parts = splitHostPort(host, 80);
    if (!parts || parts->port != m_port)
        return false;
    if (parts->host.compare("localhost", Qt::CaseInsensitive) == 0)
        return isLoopback() || isAny();
    const std::optional<QHostAddress> literal = ipLiteral(parts->host);
    if (!literal)
        return false;
    // Served on every address: any literal reached it, and none can be
    // rebound by a DNS answer.
    return isAny() || sameAddress(*literal, m_address);
}

bool ServedAddress::originAllowed(const QByteArray &origin, const QByteArray &host) const
{
    return origin == "http://" + host && hostAllowed(host);
}

std::optional<ServedAddress> parseServedAddress(const QString &text, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<ServedAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // IPv6 needs its brackets here, so that the port's colon is unmistakable. The address part is
    // only a rough filter: "1.2.3:80" passes it and is refused by ipLiteral().
    static const QRegularExpression form(QStringLiteral(R"(^(?:(\[[0-9A-Fa-f:.]+\]|[0-9.]+):)?([0-9]{1,5})$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return fail(
            QStringLiteral("--web wants [ADDRESS:]PORT, such as 8080 or 192.168.1.20:8080, not '%1'").arg(text));
    const int port = portNumber(match.captured(2).toLatin1());
    if (port == 0)
        return fail(QStringLiteral("--web: the port must be 1 to 65535, not %1").arg(match.captured(2)));
    QByteArray hostText = match.captured(1).toLatin1();
    if (hostText.startsWith('['))
        hostText = hostText.mid(1, hostText.size() - 2);
    if (hostText.isEmpty())
        return ServedAddress(QHostAddress(QHostAddress::LocalHost), quint16(port));
    const std::optional<QHostAddress> address = ipLiteral(hostText);
    if (!address)
        return fail(QStringLiteral("--web: '%1' is no IP address").arg(QString::fromLatin1(hostText)));
    return ServedAddress(*address, quint16(port));
}

} // namespace rivelta::web
