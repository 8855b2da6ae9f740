// SPDX-License-Identifier: GPL-3.0-or-later
#include "udp_endpoint.h"

#include <cstring>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netdb.h>
#endif

namespace brxnet {
namespace {

// Turns a host and port into a socket address and answers questions about such addresses.
// resolveHost and resolveNumericHost differ only in the flags they hand to lookUp, which asks the
// system for UDP addresses and copies one into a Resolution. An Endpoint can hold IPv4 or IPv6, so
// its methods check the family before casting the storage; the port and IPv4 address inside stay
// in network byte order.
Resolution lookUp(const std::string &host, uint16_t port, int flags)
{
    Resolution r;
    // Keeps Winsock started for the length of this call, so a lookup works even when no socket is
    // open.
    const SocketLibrary sockets;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = flags;
    addrinfo *list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0 || !list) {
        r.error = "Could not find the host \"" + host + "\": " + (rc ? gai_strerror(rc) : "no address");
        return r;
    }
    // The first IPv4 address wins wherever it stands in the list; if there is none, the system's
    // first entry is used.
    const addrinfo *chosen = list;
    for (const addrinfo *a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    // The copy must come before freeaddrinfo, which releases the memory that chosen points into.
    std::memcpy(&r.endpoint.address, chosen->ai_addr, chosen->ai_addrlen);
    r.endpoint.length = socklen_t(chosen->ai_addrlen);
    r.ok = true;
    freeaddrinfo(list);
    return r;
}

} // namespace

bool Endpoint::isMulticast() const
{
    if (family() == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&address);
        return (ntohl(a->sin_addr.s_addr) & 0xF0000000u) == 0xE0000000u; // 224.0.0.0/4
    }
    if (family() == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&address);
        return a->sin6_addr.s6_addr[0] == 0xFF; // ff00::/8
    }
    return false;
}

std::string Endpoint::toString() const
{
    char text[INET6_ADDRSTRLEN] = {};
    if (family() == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&address);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(a->sin_port));
    }
    if (family() == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&address);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(a->sin6_port));
    }
    return "(none)";
}

bool Endpoint::operator==(const Endpoint &o) const
{
    // Compares raw bytes, padding included, so ipv4Endpoint relies on storage that starts zeroed.
    // Bytes past length are ignored, and two empty endpoints are equal.
    return length == o.length && std::memcmp(&address, &o.address, length) == 0;
}

Endpoint ipv4Endpoint(uint32_t hostOrderAddress, uint16_t port)
{
    Endpoint e;
    auto *a = reinterpret_cast<sockaddr_in *>(&e.address);
    a->sin_family = AF_INET;
    a->sin_port = htons(port);
    a->sin_addr.s_addr = htonl(hostOrderAddress);
    e.length = sizeof(sockaddr_in);
    return e;
}

Resolution resolveHost(const std::string &host, uint16_t port)
{
    // Leaves out address families for which this machine has no address configured.
    return lookUp(host, port, AI_ADDRCONFIG);
}

Resolution resolveNumericHost(const std::string &host, uint16_t port)
{
    return lookUp(host, port, AI_NUMERICHOST | AI_NUMERICSERV);
}

} // namespace brxnet
