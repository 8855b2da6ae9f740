// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UDP destination and how one is found from what the user typed.
#include <cstdint>
#include <functional>
#include <string>

#include "socket_api.h"

namespace brxnet {

struct Endpoint
{
    sockaddr_storage address{};
    socklen_t length = 0;

    int family() const { return address.ss_family; }
    bool isMulticast() const;
    std::string toString() const; // "192.0.2.1:5568", "[::1]:6454"
    bool operator==(const Endpoint &o) const;
};

Endpoint ipv4Endpoint(uint32_t hostOrderAddress, uint16_t port);

struct Resolution
{
    bool ok = false;
    Endpoint endpoint;
    std::string error; // for the user, when !ok
};

// Looks a name or address up (IPv4 preferred: the controllers are IPv4).
// May block for as long as the system's resolver takes: never call it from
// a playback tick.
Resolution resolveHost(const std::string &host, uint16_t port);

// Only a literal address: never blocks, never asks a name server.
Resolution resolveNumericHost(const std::string &host, uint16_t port);

// How the plugin looks names up; tests put in their own.
using Resolver = std::function<Resolution(const std::string &host, uint16_t port)>;

} // namespace brxnet
