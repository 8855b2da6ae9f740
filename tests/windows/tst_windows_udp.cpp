// SPDX-License-Identifier: GPL-3.0-or-later
// BRX_Network's sockets over Winsock: a datagram sent by the plugin's sender
// arrives at a receiver on 127.0.0.1, and the endpoint's addresses read the
// same as on POSIX systems.
#include "check.h"

#include "udp_endpoint.h"
#include "udp_sender.h"

#include <cstring>

using namespace brxnet;

namespace {

// Sends a datagram through UdpSender to a plain Winsock socket on the loopback address and checks
// that the same bytes arrive. Receiver binds that socket as it is built and publishes its port,
// which the test turns into an endpoint with resolveNumericHost before it opens the sender. The
// other cases need no receiver: they check a refused multicast interface and how addresses are
// parsed and printed.
struct Receiver
{
    // Declared first so that it is built before the constructor asks for a socket, and destroyed
    // only after the destructor has closed it.
    SocketLibrary sockets;
    SOCKET socket = INVALID_SOCKET;
    // Stays 0 if binding fails, which datagramArrives checks before going on.
    uint16_t port = 0;

    Receiver()
    {
        socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof local;
        DWORD timeoutMs = 5000;
        // Winsock takes this timeout as a DWORD in milliseconds. Without it a lost datagram would
        // block recv for ever.
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeoutMs), sizeof timeoutMs);
        // The local port was left at 0, so the system picks a free one at bind, and getsockname
        // tells which.
        if (bind(socket, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
            && getsockname(socket, reinterpret_cast<sockaddr *>(&local), &length) == 0)
            port = ntohs(local.sin_port);
    }
    ~Receiver() { closesocket(socket); }

    // Gives an empty string on a timeout or an error. A datagram over 1024 bytes counts as an
    // error in Winsock.
    std::string receive()
    {
        char buffer[1024];
        const int n = recv(socket, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, size_t(n)) : std::string();
    }
};

void datagramArrives()
{
    Receiver receiver;
    CHECK(receiver.port != 0);
    const Resolution to = resolveNumericHost("127.0.0.1", receiver.port);
    CHECK_MSG(to.ok, to.error);
    UdpSender sender;
    std::string error;
    CHECK_MSG(sender.open(to.endpoint, "", &error), error);
    CHECK(sender.isOpen());
    const std::string packet = "Art-Net\0 frame";
    CHECK_MSG(sender.send(reinterpret_cast<const uint8_t *>(packet.data()), packet.size(), to.endpoint, &error), error);
    CHECK(receiver.receive() == packet);
    sender.close();
    CHECK(!sender.isOpen());
    // Sending after close must fail with a message of its own rather than reach the system with a
    // dead socket.
    CHECK(!sender.send(reinterpret_cast<const uint8_t *>(packet.data()), packet.size(), to.endpoint, &error));
    CHECK(error == "No socket is open.");
}

void multicastThroughAnUnknownInterfaceIsRefused()
{
    const Resolution to = resolveNumericHost("239.255.0.1", 5568);
    CHECK(to.ok && to.endpoint.isMulticast());
    UdpSender sender;
    std::string error;
    CHECK(!sender.open(to.endpoint, "not an address", &error));
    // Only the start is fixed, since the system's own reason follows it.
    CHECK_MSG(error.find("Could not send through the network interface not an address: ") == 0, error);
    CHECK(!sender.isOpen());
}

struct Address
{
    std::string host;
    bool ok;
    // Host and port as printed, with the port 6454 that checkAddress passes. IPv6 hosts stand in
    // brackets so that the port's colon can be told apart.
    std::string text;
    bool multicast;
};

void checkAddress(const Address &c)
{
    const Resolution r = resolveNumericHost(c.host, 6454);
    CHECK_MSG(r.ok == c.ok, r.error);
    if (!r.ok) {
        // A refused address has no endpoint to look at, so only the start of its message is
        // compared.
        CHECK_MSG(r.error.find("Could not find the host \"" + c.host + "\": ") == 0, r.error);
        return;
    }
    CHECK_MSG(r.endpoint.toString() == c.text, r.endpoint.toString());
    CHECK(r.endpoint.isMulticast() == c.multicast);
}

} // namespace

int main()
{
    std::vector<wincheck::Case> cases = {
        {"a datagram arrives", datagramArrives},
        {"multicast through an unknown interface is refused", multicastThroughAnUnknownInterfaceIsRefused},
    };
    // "wled.local" must be refused because only numeric addresses are accepted here, so the check
    // needs no name lookup.
    const Address addresses[] = {
        {"192.0.2.1", true, "192.0.2.1:6454", false},
        {"239.255.0.1", true, "239.255.0.1:6454", true},
        {"ff02::1", true, "[ff02::1]:6454", true},
        {"::1", true, "[::1]:6454", false},
        {"wled.local", false, "", false},
    };
    for (const Address &c : addresses)
        cases.push_back({"address " + c.host, [c] { checkAddress(c); }});
    return wincheck::runCases("udp", cases);
}
