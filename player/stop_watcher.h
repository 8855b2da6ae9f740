// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries a stop request from a file descriptor (the signal handlers'
// self-pipe) to the show: a small thread waits until the descriptor becomes
// readable, then calls the handler once (which wakes the show's clock).
#include <atomic>
#include <functional>
#include <thread>

namespace rivelta {

class StopWatcher
{
public:
    StopWatcher(int stopFd, std::function<void()> onStop);
    ~StopWatcher();
    StopWatcher(const StopWatcher &) = delete;
    StopWatcher &operator=(const StopWatcher &) = delete;

    // False when the system gave no event descriptor (the reason is in errno).
    bool isValid() const { return m_quitFd >= 0; }
    bool stopped() const { return m_stopped.load(); }

private:
    void watch(int stopFd);

    std::function<void()> m_onStop;
    std::atomic<bool> m_stopped{false};
    int m_quitFd = -1;
    std::thread m_thread;
};

} // namespace rivelta
