// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTTP side of the web page: cpp-httplib in the player's own process.
// The library reads each connection on a thread of a pool of its own, and
// bounds what it reads (request line, headers, a 64 KiB body); every
// request then goes to WebApi on that thread, which asks the player only
// through PlayerPort (answers at once, never waits on the output thread).
// An event stream keeps its thread while the page is open, so their
// number is capped below the pool's size.
#include "web_api.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace rivelta::web {

inline constexpr int kServerThreads = 32;
inline constexpr int kMaxEventStreams = 16;

class WebServer
{
public:
    explicit WebServer(WebApi &api);
    ~WebServer();
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    // Binds the API's address (port 0: any free port, then told to the API)
    // and serves from a thread of its own. False, with the reason, when the
    // address cannot be bound.
    bool start(QString *error);
    // Ends every connection and event stream and waits for the threads.
    void stop();
    quint16 port() const;
    int eventStreams() const { return m_streams.load(); }

private:
    struct Impl;
    WebApi &m_api;
    std::unique_ptr<Impl> m_impl;
    std::thread m_thread;
    std::atomic<int> m_streams{0};
};

} // namespace rivelta::web
