// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UDP receiver on 127.0.0.1 for the tests: what the plugin really sent.
#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

#include "udp_endpoint.h"

struct ReceivedPacket
{
    QByteArray bytes;
    // When the kernel queued it: intervals stay true however late the test reads.
    std::chrono::system_clock::time_point at;
};

class LoopbackReceiver
{
public:
    // Binds 127.0.0.1:port (0: any free port).
    explicit LoopbackReceiver(uint16_t port = 0);
    // Binds the sACN group of a universe on port and joins it on 127.0.0.1 only.
    static LoopbackReceiver multicast(uint32_t group, uint16_t port);
    ~LoopbackReceiver();
    LoopbackReceiver(LoopbackReceiver &&other) noexcept;
    LoopbackReceiver(const LoopbackReceiver &) = delete;
    LoopbackReceiver &operator=(const LoopbackReceiver &) = delete;

    bool isBound() const { return m_fd >= 0; }
    QString error() const { return m_error; }
    uint16_t port() const { return m_port; }
    brxnet::Endpoint endpoint() const; // 127.0.0.1:port()

    // The next datagram, or none within timeoutMs.
    std::optional<ReceivedPacket> receive(int timeoutMs);
    // Every datagram that arrives within ms.
    QList<ReceivedPacket> receiveFor(int ms);
    // Drops whatever is queued.
    void drain();

private:
    struct Unbound
    {};
    explicit LoopbackReceiver(Unbound) {}
    int m_fd = -1;
    uint16_t m_port = 0;
    QString m_error;
};
