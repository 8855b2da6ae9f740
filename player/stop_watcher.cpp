// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_watcher.h"

#include "signal_stop.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace rivelta {

// Runs one thread that sleeps in poll() on the stop descriptor and an eventfd of its own. The
// destructor writes to the eventfd to end that thread, and joins it before closing the descriptor
// it polls.
StopWatcher::StopWatcher(int stopFd, std::function<void()> onStop) : m_onStop(std::move(onStop))
{
    m_quitFd = eventfd(0, EFD_CLOEXEC);
    if (m_quitFd >= 0)
        m_thread = std::thread(&StopWatcher::watch, this, stopFd);
}

StopWatcher::~StopWatcher()
{
    if (m_quitFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = write(m_quitFd, &one, sizeof one);
    m_thread.join();
    close(m_quitFd);
}

void StopWatcher::watch(int stopFd)
{
    SignalStop::blockInThisThread();
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {m_quitFd, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // Tested first: when both are ready, destruction wins and the handler is not called.
        if (fds[1].revents)
            return;
        if (n < 0 || fds[0].revents) {
            // Set before the handler runs, so the handler already sees stopped() as true.
            m_stopped = true;
            m_onStop();
            return;
        }
    }
}

} // namespace rivelta
