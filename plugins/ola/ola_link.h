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

class OlaLink {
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
    struct Outgoing {
        unsigned universe = 0;
        SlotFrame frame;
    };
    class Worker;

    void wakeLocked();

    mutable std::mutex mutex_;
    std::optional<Outgoing> latest_; // not yet taken by the worker
    std::optional<Outgoing> dark_;
    bool listRequested_ = false;
    bool quit_ = false;
    bool stopped_ = false;
    bool connected_ = false;   // the worker wants waking for frames
    bool wakePending_ = false; // one wake at a time is enough
    LinkStatus status_;
    const uint16_t port_;
    int wakeFd_ = -1;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace brxola
