// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether an address is the broadcast address of one of this computer's
// networks. Data goes to one controller at a time: the sockets never enable
// broadcast, so the kernel would refuse every packet; this says why instead.
#include "udp_endpoint.h"

#include <functional>
#include <string>

namespace brxnet {

bool isLocalBroadcast(const Endpoint &e);

// Tests put in their own.
using BroadcastTest = std::function<bool(const Endpoint &)>;

// The sentence that refuses host (as the user typed it).
std::string broadcastRefusal(const std::string &host);

} // namespace brxnet
