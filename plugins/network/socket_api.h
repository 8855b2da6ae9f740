// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few socket calls BRX_Network makes, over POSIX sockets or Winsock, so
// the rest of the plugin is written once.
#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace brxnet {

#ifdef _WIN32
using SocketHandle = SOCKET;
inline const SocketHandle kNoSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// Winsock must be started before any socket call or name lookup, and stopped
// as often as it was started: an object of this class does both for the
// time it lives. Nothing to do elsewhere.
class SocketLibrary
{
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary &) = delete;
    SocketLibrary &operator=(const SocketLibrary &) = delete;
    bool isReady() const { return m_ready; }

private:
    bool m_ready = false;
};

// A UDP socket that never blocks and is not inherited by child processes;
// kNoSocket on failure (then lastSocketError()).
SocketHandle openUdpSocket(int family);
void closeSocket(SocketHandle socket);

// Sends one datagram without waiting. The bytes sent, or -1 (then
// lastSocketError()).
long long sendDatagram(SocketHandle socket, const uint8_t *data, std::size_t size, const sockaddr *to,
                       socklen_t toLength);

int lastSocketError();
// The send queue is full: the datagram was dropped, nothing is broken.
bool isWouldBlock(int error);
// The system's words for a socket error.
std::string socketErrorText(int error);
// The error for a value the caller refused itself (an address it could not read).
int invalidArgumentError();

} // namespace brxnet
