// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef _WIN32
#include "socket_api.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace brxnet {

// Maps the plugin's socket calls onto POSIX ones, which need no library start or stop, so the
// object is ready at once. Failures leave their code in errno, which lastSocketError must read
// before another call changes it.
SocketLibrary::SocketLibrary() : m_ready(true) {}
SocketLibrary::~SocketLibrary() = default;

SocketHandle openUdpSocket(int family)
{
    // Setting the flags at creation leaves no moment in which a program started by another thread
    // could inherit the socket.
    return ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
}

void closeSocket(SocketHandle socket)
{
    ::close(socket);
}

long long sendDatagram(SocketHandle socket, const uint8_t *data, std::size_t size, const sockaddr *to,
                       socklen_t toLength)
{
    return ::sendto(socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, to, toLength);
}

int lastSocketError()
{
    return errno;
}

bool isWouldBlock(int error)
{
    // POSIX lets the two codes differ, so both are tested.
    return error == EAGAIN || error == EWOULDBLOCK;
}

std::string socketErrorText(int error)
{
    return std::strerror(error);
}

int invalidArgumentError()
{
    return EINVAL;
}

} // namespace brxnet
#endif
