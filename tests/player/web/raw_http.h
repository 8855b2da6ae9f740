// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain HTTP/1.1 client on a socket to 127.0.0.1, for the web tests: it
// sends exactly the bytes it is given (a wrong Host, two Hosts, a huge
// body), so the server's checks are reached as a browser or an attacker
// would reach them.
#include <QByteArray>
#include <QList>
#include <QPair>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace rivelta::web::test {

struct RawAnswer
{
    int status = 0; // 0: no answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

class RawConnection
{
public:
    explicit RawConnection(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        const int yes = 1;
        if (m_fd >= 0)
            setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const QByteArray &received() const { return m_received; }
    // Tells the server nothing more will come.
    void finishSending() { ::shutdown(m_fd, SHUT_WR); }

    bool send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Reads until the peer closes, until `until` appears in what came, or
    // until the time is up. Returns everything read so far.
    QByteArray read(std::chrono::milliseconds timeout, const QByteArray &until = {})
    {
        return readUntil(timeout, [&] { return !until.isEmpty() && m_received.contains(until); });
    }

    template<typename Done> QByteArray readUntil(std::chrono::milliseconds timeout, Done done)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                break;
            char buffer[16384];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_received.append(buffer, n);
        }
        return m_received;
    }

    // One request on this connection and its answer (Content-Length bodies).
    RawAnswer exchange(const QByteArray &request, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        m_received.clear();
        if (!send(request))
            return {};
        const QByteArray head = read(timeout, "\r\n\r\n");
        RawAnswer answer = parseHead(head);
        const qsizetype bodyStart = head.indexOf("\r\n\r\n") + 4;
        const qsizetype length = answer.header("Content-Length").toLongLong();
        readUntil(timeout, [&] { return m_received.size() >= bodyStart + length; });
        answer.body = m_received.mid(bodyStart, length);
        return answer;
    }

    static RawAnswer parseHead(const QByteArray &bytes)
    {
        RawAnswer answer;
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return answer;
        const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
        const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
        if (statusLine.size() >= 2)
            answer.status = statusLine[1].toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                answer.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        return answer;
    }

private:
    int m_fd = -1;
    QByteArray m_received;
};

// A request with the usual headers; extra lines ("Name: value") as given.
inline QByteArray httpRequest(const QByteArray &method, const QByteArray &path, quint16 port,
                              const QList<QByteArray> &extraHeaders = {}, const QByteArray &body = {},
                              bool withHost = true)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\n";
    if (withHost)
        request += "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    for (const QByteArray &line : extraHeaders)
        request += line + "\r\n";
    if (!body.isEmpty() || method == "POST")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n" + body;
    return request;
}

// One request on a connection of its own.
inline RawAnswer rawRequest(quint16 port, const QByteArray &request)
{
    RawConnection connection(port);
    return connection.exchange(request);
}

} // namespace rivelta::web::test
