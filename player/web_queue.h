// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web page's commands on their way to the output thread: the server's
// threads push and wake the output thread's clock; the output thread takes
// them at its next wake and never waits for a server thread to do so.
#include "player_port.h"

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace rivelta {

template<typename Request> class WebQueue
{
public:
    // Called when a command is queued; wakes the output thread. Empty: no
    // thread to wake (the show has ended).
    void setWaker(std::function<void()> waker)
    {
        const std::lock_guard lock(m_wakerMutex);
        m_waker = std::move(waker);
    }

    // The command is in the queue before the output thread is woken, and
    // the queue's lock is let go by then: a thread woken while a pusher
    // still held it would find nothing to take, and an idle show would not
    // look again. The waker's own lock keeps the clock alive meanwhile.
    web::CommandAnswer push(Request request)
    {
        const std::lock_guard wakerLock(m_wakerMutex);
        if (!m_waker)
            return web::CommandAnswer::refused(QStringLiteral("the show is not running"));
        {
            const std::lock_guard lock(m_mutex);
            // The queue is short: a page sends a command a click.
            if (m_requests.size() >= kMaxQueued)
                return web::CommandAnswer::refused(QStringLiteral("the player is busy: try again"));
            m_requests.push_back(std::move(request));
        }
        m_waker();
        return web::CommandAnswer::taken();
    }

    // Wakes the output thread, if the show runs, to look at something new.
    void wake()
    {
        const std::lock_guard lock(m_wakerMutex);
        if (m_waker)
            m_waker();
    }

    // The oldest command, if any. A server thread holds the lock only to
    // put one in, and wakes the output thread after: try, and look again at
    // that wake rather than wait.
    std::optional<Request> take()
    {
        std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock() || m_requests.empty())
            return std::nullopt;
        Request request = std::move(m_requests.front());
        m_requests.pop_front();
        return request;
    }

private:
    static constexpr size_t kMaxQueued = 16;

    std::mutex m_mutex; // the requests
    std::deque<Request> m_requests;
    std::mutex m_wakerMutex;
    std::function<void()> m_waker;
};

// While it lives, the page's commands wake clock (the show runs); never
// after it is gone, however the show ends.
template<typename Bridge, typename Clock> class WebWakerScope
{
public:
    WebWakerScope(Bridge *bridge, Clock &clock) : m_bridge(bridge)
    {
        if (m_bridge)
            m_bridge->setWaker([&clock] { clock.wake(); });
    }
    ~WebWakerScope()
    {
        if (m_bridge)
            m_bridge->setWaker({});
    }
    WebWakerScope(const WebWakerScope &) = delete;
    WebWakerScope &operator=(const WebWakerScope &) = delete;

private:
    Bridge *m_bridge;
};

} // namespace rivelta
