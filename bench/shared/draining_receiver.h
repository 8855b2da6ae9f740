// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UDP receiver on 127.0.0.1 that a thread of its own empties, so the
// plugin's sends never meet a full queue. Port 0 takes any free port.
#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The constructor sets fd_ and port_ before it starts the thread, and they do not change while it
// runs, so quit_ is the only member that needs to be atomic.
class DrainingReceiver
{
public:
    explicit DrainingReceiver(uint16_t port = 0)
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            std::fprintf(stderr, "binding 127.0.0.1:%u failed\n", unsigned(port));
        socklen_t len = sizeof a;
        // Reads back the bound address, since with port 0 the kernel picks the number.
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            char buf[2048];
            while (!quit_) {
                pollfd p{fd_, POLLIN, 0};
                // The 50 ms limit lets the thread notice quit_ even when nothing arrives.
                if (poll(&p, 1, 50) > 0)
                    recv(fd_, buf, sizeof buf, 0);
            }
        });
    }
    ~DrainingReceiver()
    {
        // The order matters: closing before the join could leave the thread polling a descriptor
        // number already reused elsewhere.
        quit_ = true;
        thread_.join();
        close(fd_);
    }
    DrainingReceiver(const DrainingReceiver &) = delete;
    DrainingReceiver &operator=(const DrainingReceiver &) = delete;

    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};
