// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One non-blocking UDP socket: a full buffer or a dead network drops the
// packet and says why; it never waits.
#include "udp_endpoint.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace brxnet {

class UdpSender
{
public:
    UdpSender() = default;
    ~UdpSender();
    UdpSender(const UdpSender &) = delete;
    UdpSender &operator=(const UdpSender &) = delete;

    // Opens a socket for the destination's family. For an IPv4 multicast
    // destination, interfaceAddress (IPv4 text, empty for the system's
    // choice) picks the interface; the hop limit is 1 so the data stays on
    // the local network. Broadcast is never enabled.
    bool open(const Endpoint &destination, const std::string &interfaceAddress, std::string *error);
    bool isOpen() const { return m_socket != kNoSocket; }
    void close();

    bool send(const uint8_t *data, std::size_t size, const Endpoint &to, std::string *error);

private:
    SocketLibrary m_sockets;
    SocketHandle m_socket = kNoSocket;
};

} // namespace brxnet
