// SPDX-License-Identifier: GPL-3.0-or-later
#include "broadcast_check.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace brxnet {

// Compares an IPv4 endpoint with the broadcast address of each interface entry Qt reports, and
// words the refusal. The interfaces are listed anew on each call, so a network that came or went
// is taken into account.
bool isLocalBroadcast(const Endpoint &e)
{
    if (e.family() != AF_INET)
        return false;
    const QHostAddress address(reinterpret_cast<const sockaddr *>(&e.address));
    for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : nif.addressEntries())
            if (!entry.broadcast().isNull() && entry.broadcast().isEqual(address))
                return true;
    return false;
}

std::string broadcastRefusal(const std::string &host)
{
    return host + " is a broadcast address; enter the address of one controller.";
}

} // namespace brxnet
