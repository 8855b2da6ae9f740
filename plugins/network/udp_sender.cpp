#include "udp_sender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brxnet {
namespace {

std::string systemError(const char *what, int err)
{
    return std::string(what) + ": " + std::strerror(err);
}

} // namespace

UdpSender::~UdpSender() { close(); }

void UdpSender::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool UdpSender::open(const Endpoint &destination, const std::string &interfaceAddress, std::string *error)
{
    close();
    const int fd = ::socket(destination.family(), SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
    if (fd < 0) {
        *error = systemError("Could not open a UDP socket", errno);
        return false;
    }
    if (destination.isMulticast() && destination.family() == AF_INET) {
        const unsigned char ttl = 1;
        if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) {
            *error = systemError("Could not limit the multicast hop count", errno);
            ::close(fd);
            return false;
        }
        if (!interfaceAddress.empty()) {
            in_addr ifAddr{};
            // Never fall back to another interface than the one chosen.
            const bool parsed = inet_pton(AF_INET, interfaceAddress.c_str(), &ifAddr) == 1;
            if (!parsed || setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &ifAddr, sizeof ifAddr) != 0) {
                const int err = parsed ? errno : EINVAL;
                *error = "Could not send through the network interface " + interfaceAddress + ": " +
                         std::strerror(err);
                ::close(fd);
                return false;
            }
        }
    }
    fd_ = fd;
    return true;
}

bool UdpSender::send(const uint8_t *data, std::size_t size, const Endpoint &to, std::string *error)
{
    if (fd_ < 0) {
        *error = "No socket is open.";
        return false;
    }
    const ssize_t n = ::sendto(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr *>(&to.address), to.length);
    if (n == ssize_t(size))
        return true;
    const int err = errno;
    if (n >= 0)
        *error = "Sending to " + to.toString() + ": the packet was cut short";
    else if (err == EAGAIN || err == EWOULDBLOCK)
        *error = "Sending to " + to.toString() + ": the send queue is full, a packet was dropped";
    else
        *error = "Sending to " + to.toString() + " failed: " + std::strerror(err);
    return false;
}

} // namespace brxnet
