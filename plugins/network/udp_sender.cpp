// SPDX-License-Identifier: GPL-3.0-or-later
#include "udp_sender.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

namespace brxnet {
namespace {

// Owns one UDP socket and turns its errors into text for the user. open closes the old socket,
// prepares the new one in a local variable and stores it in m_socket only once its options are
// set, so a failed open leaves the sender closed. send tries once and words a full queue, a short
// send and other failures differently. close may be called repeatedly, and the destructor runs it
// too.
std::string systemError(const char *what, int err)
{
    return std::string(what) + ": " + socketErrorText(err);
}

} // namespace

UdpSender::~UdpSender()
{
    close();
}

void UdpSender::close()
{
    if (m_socket != kNoSocket)
        closeSocket(m_socket);
    // Forgetting the handle keeps a second close from hitting a number the system has since given
    // to something else.
    m_socket = kNoSocket;
}

bool UdpSender::open(const Endpoint &destination, const std::string &interfaceAddress, std::string *error)
{
    close();
    const SocketHandle fd = openUdpSocket(destination.family());
    if (fd == kNoSocket) {
        *error = systemError("Could not open a UDP socket", lastSocketError());
        return false;
    }
    // Unicast and IPv6 destinations skip these options and keep the system's defaults.
    if (destination.isMulticast() && destination.family() == AF_INET) {
        const unsigned char ttl = 1;
        if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char *>(&ttl), sizeof ttl) != 0) {
            *error = systemError("Could not limit the multicast hop count", lastSocketError());
            // Closed only after the error text is built, since closing can change the last error.
            closeSocket(fd);
            return false;
        }
        if (!interfaceAddress.empty()) {
            in_addr ifAddr{};
            // Never fall back to another interface than the one chosen.
            const bool parsed = inet_pton(AF_INET, interfaceAddress.c_str(), &ifAddr) == 1;
            if (!parsed
                || setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char *>(&ifAddr), sizeof ifAddr)
                    != 0) {
                // An address that inet_pton finds malformed sets no socket error, so a fitting
                // code is supplied here.
                const int err = parsed ? lastSocketError() : invalidArgumentError();
                *error =
                    "Could not send through the network interface " + interfaceAddress + ": " + socketErrorText(err);
                closeSocket(fd);
                return false;
            }
        }
    }
    m_socket = fd;
    return true;
}

bool UdpSender::send(const uint8_t *data, std::size_t size, const Endpoint &to, std::string *error)
{
    if (m_socket == kNoSocket) {
        *error = "No socket is open.";
        return false;
    }
    const long long n = sendDatagram(m_socket, data, size, reinterpret_cast<const sockaddr *>(&to.address), to.length);
    if (n == static_cast<long long>(size))
        return true;
    // Read before any text is built, because that work could change the last error.
    const int err = lastSocketError();
    if (n >= 0)
        *error = "Sending to " + to.toString() + ": the packet was cut short";
    else if (isWouldBlock(err))
        *error = "Sending to " + to.toString() + ": the send queue is full, a packet was dropped";
    else
        *error = "Sending to " + to.toString() + " failed: " + socketErrorText(err);
    return false;
}

} // namespace brxnet
