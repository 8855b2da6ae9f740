// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef _WIN32
#include "socket_api.h"

#include <windows.h>

namespace brxnet {

// Maps the plugin's socket calls onto Winsock. Each SocketLibrary object calls WSAStartup once,
// and its destructor balances that call only if it succeeded, so sockets need such an object alive
// while they are used. Error codes come from WSAGetLastError, and socketErrorText turns them into
// words.
SocketLibrary::SocketLibrary()
{
    WSADATA data{};
    m_ready = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketLibrary::~SocketLibrary()
{
    if (m_ready)
        WSACleanup();
}

SocketHandle openUdpSocket(int family)
{
    const SocketHandle s = WSASocketW(family, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        // closesocket may overwrite the last error, so the code from ioctlsocket is saved and put
        // back for the caller's lastSocketError.
        const int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return INVALID_SOCKET;
    }
    return s;
}

void closeSocket(SocketHandle socket)
{
    closesocket(socket);
}

long long sendDatagram(SocketHandle socket, const uint8_t *data, std::size_t size, const sockaddr *to,
                       socklen_t toLength)
{
    const int n = ::sendto(socket, reinterpret_cast<const char *>(data), int(size), 0, to, toLength);
    return n == SOCKET_ERROR ? -1 : n;
}

int lastSocketError()
{
    return WSAGetLastError();
}

bool isWouldBlock(int error)
{
    return error == WSAEWOULDBLOCK;
}

std::string socketErrorText(int error)
{
    char *buffer = nullptr;
    // With this allocate flag the system stores the address of its own text in buffer, hence the
    // cast; LocalFree accepts the null that a failure leaves.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, DWORD(error), 0, reinterpret_cast<char *>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    // System messages end in a line break, which would split a one-line status.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "socket error " + std::to_string(error) : text;
}

int invalidArgumentError()
{
    return WSAEINVAL;
}

} // namespace brxnet
#endif
