// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host-name lookup on a thread that nobody waits for: a name server that
// never answers cannot hold up whoever started it, nor the plugin's unload.
#include "udp_endpoint.h"

#include <functional>
#include <memory>
#include <string>

namespace brxnet {

class DetachedLookup
{
public:
    using Delivery = std::function<void(const Resolution &)>;

    DetachedLookup() = default;

    // Runs resolver(host, port) on a detached thread and hands the answer to
    // deliver, on that thread, unless the lookup was abandoned first.
    static DetachedLookup start(Resolver resolver, std::string host, uint16_t port, Delivery deliver);

    // Once this returns, deliver is neither running nor ever called; the
    // lookup itself may go on and its answer is dropped. Never call it while
    // holding a lock that deliver takes. Does nothing for an empty handle.
    void abandon();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace brxnet
