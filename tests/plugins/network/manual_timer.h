// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A worker timer whose time moves only when the test says so. It wakes the
// worker as a real clock would (when time reaches the deadline it waits
// for) and counts how often the engine asked to wake the worker.
#include "worker_timer.h"

#include <atomic>
#include <limits>
#include <thread>

class ManualTimer : public brxnet::WorkerTimer
{
public:
    TimePoint now() const override { return TimePoint(Clock::duration(m_now.load())); }

    void wait(std::unique_lock<std::mutex> &lock, std::optional<TimePoint> deadline) override
    {
        m_engineLock = lock.mutex();
        if (deadline && now() >= *deadline)
            return;
        m_deadline = deadline ? deadline->time_since_epoch().count() : kNever;
        ++m_waits;
        m_asleep = true;
        m_wake.wait(lock); // a spurious return leaves asleep() true for a moment; the worker soon waits again
        m_asleep = false;
        m_deadline = kNever;
    }

    void notify() override
    {
        ++m_notifies;
        m_asleep = false; // under the engine's lock: asleep() turns true once the worker has looked again
        m_wake.notify_all();
    }

    // Moves time on; the worker wakes when its deadline is reached.
    void advance(Clock::duration d)
    {
        std::mutex *engine = m_engineLock.load();
        if (!engine) { // the worker has not waited yet: it reads the time when it does
            m_now += d.count();
            return;
        }
        std::lock_guard lock(*engine);
        m_now += d.count();
        if (m_asleep && m_now.load() >= m_deadline.load()) {
            m_asleep = false;
            m_wake.notify_all();
        }
    }

    // Waits (briefly, without sleeping) until the worker has looked at the
    // time and gone back to sleep. False if it did not within 2 s.
    bool settle() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_asleep) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    int notifies() const { return m_notifies; }
    // How often the worker went to sleep: each wake-up adds one.
    int waits() const { return m_waits; }
    // True while the worker sleeps.
    bool asleep() const { return m_asleep; }

private:
    static constexpr Clock::rep kNever = std::numeric_limits<Clock::rep>::max();
    std::atomic<Clock::rep> m_now{std::chrono::duration_cast<Clock::duration>(std::chrono::hours(1)).count()};
    std::atomic<Clock::rep> m_deadline{kNever};
    std::atomic<std::mutex *> m_engineLock{nullptr};
    std::atomic<int> m_waits{0};
    std::atomic<bool> m_asleep{false};
    std::atomic<int> m_notifies{0};
    std::condition_variable m_wake;
};
