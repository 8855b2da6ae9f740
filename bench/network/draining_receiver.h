/*
 * Binds a loopback UDP socket to a port the system picks, then runs a thread that reads and
 * discards datagrams until the destructor stops it.
 */
#pragma once
// A UDP receiver on 127.0.0.1 that a thread of its own empties, so the
// plugin's sends never meet a full queue.
#include "udp_endpoint.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace brxnet {

class DrainingReceiver {
public:
    DrainingReceiver()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        // The bind asked for port 0, so the port actually given has to be read back.
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            char buf[2048];
            while (!quit_) {
                pollfd p{fd_, POLLIN, 0};
                // The 50 ms limit lets the loop see quit_ even when no packets come.
                if (poll(&p, 1, 50) > 0)
                    recv(fd_, buf, sizeof buf, 0);
            }
        });
    }
    ~DrainingReceiver()
    {
        // The thread must have ended before the descriptor is closed, since it still polls it.
        quit_ = true;
        thread_.join();
        close(fd_);
    }
    Endpoint endpoint() const { return Ipv4Endpoint(INADDR_LOOPBACK, port_); }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

} // namespace brxnet
