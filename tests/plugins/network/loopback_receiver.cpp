// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_receiver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QString lastSystemError(const char *what)
{
    return QString("%1: %2").arg(what, std::strerror(errno));
}
} // namespace

LoopbackReceiver::LoopbackReceiver(uint16_t port)
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Asks the kernel to attach its receive time to each datagram, which receive() reads from the
    // control data.
    setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        // Taken before close(), which may overwrite errno.
        m_error = lastSystemError("bind 127.0.0.1");
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    socklen_t len = sizeof a;
    // With port 0 the kernel picks a free port at bind, so the real number is read back.
    getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
}

LoopbackReceiver LoopbackReceiver::multicast(uint32_t group, uint16_t port)
{
    LoopbackReceiver r{Unbound{}};
    r.m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(r.m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(r.m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(group); // only this group's datagrams
    ip_mreq join{};
    join.imr_multiaddr.s_addr = htonl(group);
    // Without an interface given here, the kernel would choose one by its routes.
    join.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(r.m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        r.m_error = lastSystemError("bind group");
    } else if (setsockopt(r.m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0) {
        r.m_error = lastSystemError("join group on 127.0.0.1");
    } else {
        r.m_port = port;
        return r;
    }
    ::close(r.m_fd);
    // Keeps the destructor from closing the descriptor a second time.
    r.m_fd = -1;
    return r;
}

LoopbackReceiver::LoopbackReceiver(LoopbackReceiver &&o) noexcept
    : m_fd(o.m_fd), m_port(o.m_port), m_error(std::move(o.m_error))
{
    // The source no longer owns the descriptor, so its destructor leaves it open.
    o.m_fd = -1;
}

LoopbackReceiver::~LoopbackReceiver()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

brxnet::Endpoint LoopbackReceiver::endpoint() const
{
    return brxnet::ipv4Endpoint(INADDR_LOOPBACK, m_port);
}

std::optional<ReceivedPacket> LoopbackReceiver::receive(int timeoutMs)
{
    if (m_fd < 0)
        return std::nullopt;
    pollfd p{m_fd, POLLIN, 0};
    // 0 is a timeout, negative an error such as an interrupting signal: both count as no packet.
    if (::poll(&p, 1, timeoutMs) <= 0)
        return std::nullopt;
    // recvmsg() cuts off what exceeds 2048 bytes.
    QByteArray buf(2048, 0);
    iovec io{buf.data(), size_t(buf.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(m_fd, &msg, 0);
    if (n < 0)
        return std::nullopt;
    buf.resize(n);
    // Stands in when no timestamp came with the datagram.
    auto at = std::chrono::system_clock::now();
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec ts;
            // Copied because CMSG_DATA need not be aligned for a timespec.
            std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
            at = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
        }
    }
    return ReceivedPacket{buf, at};
}

QList<ReceivedPacket> LoopbackReceiver::receiveFor(int ms)
{
    QList<ReceivedPacket> out;
    // A fixed end keeps packets from prolonging the wait: with 100 ms, a packet after 30 ms leaves
    // 70 ms for the next.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        if (auto p = receive(int(left)))
            out.append(*p);
    }
    return out;
}

void LoopbackReceiver::drain()
{
    // A timeout of 0 never waits, so this ends once the queue is empty.
    while (receive(0)) {}
}
