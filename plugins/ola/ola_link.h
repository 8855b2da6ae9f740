// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connection to olad. A worker thread of its own runs OLA's client with
// its own select server: it connects (and reconnects, at most once a
// second), sends frames and fetches olad's universe list. The caller only
// ever takes a mutex that the worker holds for a copy, never across I/O, and
// hands frames over through a latest-frame slot: a frame not yet sent is
// replaced by a newer one. The socket never blocks, so stop() returns within
// milliseconds whatever olad does.
#include "channel_slots.h"
#include "link_status.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace brxola {

inline constexpr uint16_t kOladRpcPort = 9010;

class OlaLink
{
public:
    static constexpr int kRetryMilliseconds = 1000;

    // Starts the worker, which tries to connect at once.
    explicit OlaLink(uint16_t port = kOladRpcPort);
    ~OlaLink(); // stop()
    OlaLink(const OlaLink &) = delete;
    OlaLink &operator=(const OlaLink &) = delete;

    // The frame the universe should show now. It is sent once, and again
    // after every reconnection; while olad is away it waits in the slot.
    void send(unsigned universe, const SlotFrame &frame);
    // Switches a universe that is no longer used dark, before the next frame.
    void darken(unsigned universe, const SlotFrame &dark);
    // Asks olad for its universes and their patched devices; the answer
    // appears in status().universeList.
    void requestUniverses();
    // Sends what is still waiting (a blackout, say), closes the connection
    // and joins the worker. Nothing is sent afterwards.
    void stop();

    LinkStatus status() const;

private:
    struct Outgoing
    {
        unsigned universe = 0;
        SlotFrame frame;
    };
    class Worker;

    void wakeLocked();

    mutable std::mutex m_mutex;
    std::optional<Outgoing> m_latest; // not yet taken by the worker
    std::optional<Outgoing> m_dark;
    bool m_listRequested = false;
    bool m_quit = false;
    bool m_stopped = false;
    bool m_connected = false;   // the worker wants waking for frames
    bool m_wakePending = false; // one wake at a time is enough
    LinkStatus m_status;
    const uint16_t m_port;
    int m_wakeFd = -1;
    std::thread m_thread; // last: starts once everything above exists
};

} // namespace brxola
