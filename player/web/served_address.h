// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address the page is served on, and what a request's Host and Origin
// headers may say about it. A browser tricked by DNS rebinding sends the
// attacker's name as the Host, so only the served address itself (an IP
// literal, which no DNS answer can change) and, on loopback, "localhost"
// are accepted, each with the served port.
#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

namespace rivelta::web {

inline constexpr quint16 kDefaultWebPort = 8080;

class ServedAddress
{
public:
    ServedAddress() = default;
    ServedAddress(const QHostAddress &address, quint16 port) : m_address(address), m_port(port) {}

    const QHostAddress &address() const { return m_address; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // Loopback needs no password; any other address does.
    bool isLoopback() const { return m_address.isLoopback(); }
    bool isAny() const;
    // "127.0.0.1:8080", "[::1]:8080": what the player tells the user.
    QString display() const;

    // True when the Host header names this address and port.
    bool hostAllowed(const QByteArray &host) const;
    // True when the Origin header (non-empty) is this player's own page as
    // reached through host.
    bool originAllowed(const QByteArray &origin, const QByteArray &host) const;

private:
    QHostAddress m_address{QHostAddress::LocalHost};
    quint16 m_port = kDefaultWebPort;
};

// "[ADDRESS:]PORT" as --web takes it: "8080", "0.0.0.0:8080",
// "192.168.1.20:80", "[::1]:8080". The address defaults to 127.0.0.1; no
// host names (the player serves an address, not a name).
std::optional<ServedAddress> parseServedAddress(const QString &text, QString *error);

} // namespace rivelta::web
