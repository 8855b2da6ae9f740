// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the engine's worker thread waits for its next moment and is woken.
// The real one runs on the steady clock; tests put in one whose time they
// move by hand, so no test waits for real time to pass.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace brxnet {

class WorkerTimer
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    virtual ~WorkerTimer() = default;
    virtual TimePoint now() const = 0;
    // Called by the worker with the engine's lock held. Returns at the
    // deadline (none: only when woken), on notify(), or spuriously.
    virtual void wait(std::unique_lock<std::mutex> &lock, std::optional<TimePoint> deadline) = 0;
    // Wakes the worker out of wait(). Called with the engine's lock held.
    virtual void notify() = 0;
};

class SteadyWorkerTimer : public WorkerTimer
{
public:
    TimePoint now() const override { return Clock::now(); }
    void wait(std::unique_lock<std::mutex> &lock, std::optional<TimePoint> deadline) override;
    void notify() override { m_wake.notify_one(); }

private:
    std::condition_variable m_wake;
};

} // namespace brxnet
