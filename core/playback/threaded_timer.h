// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playback timer: a worker thread waits the interval on the monotonic
// clock, then hands the tick to the thread that owns the timer as a posted
// event (so nested event loops of menus and dialogs take it up as well) and
// waits until the tick handler has returned before it starts the next wait.
//
// - A tick whose take-up finds the timer stopped, or stopped and started
//   again since it was posted, is dropped.
// - Starting (false -> true) begins a fresh wait; setting the value the timer
//   already has changes nothing.
// - A new interval while running ends the running wait without a tick and
//   begins a fresh one; while stopped it is only stored.
// - The worker lives from construction to destruction; no tick runs once the
//   destructor has begun.
//
// Keep time (off by default) puts the ticks on absolute deadlines instead,
// start + n x interval (see KeepTimeSchedule): the wait no longer begins
// after the tick returned, a late tick carries every step that came due, and
// a new interval restarts the schedule from the current step rather than
// from the change. Play, stop and a tick taken up while stopped behave alike
// in both modes.
//
// Every member function must be called from the owning (main) thread.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace rivelta {

class ThreadedTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr uint32_t kDefaultInterval = 1000;

    explicit ThreadedTimer(QObject *parent = nullptr);
    ~ThreadedTimer() override;

    uint32_t interval() const;
    void setInterval(uint32_t ms);
    bool enabled() const;
    void setEnabled(bool on);
    bool keepTime() const;
    // Switching while playing keeps the moment the next tick is due.
    void setKeepTime(bool on);
    // A tick has been handed over and not yet taken up.
    bool tickPending() const;

    // The tick handler. It runs on the owning thread and must not throw.
    // Steps is 1 but for a late tick in keep-time mode: the steps that have
    // come due since the last tick.
    using StepsHandler = std::function<void(int64_t steps)>;
    void setOnSteps(StepsHandler handler) { m_onTimer = std::move(handler); }
    // A handler that moves one step a tick whatever came due.
    void setOnTimer(std::function<void()> handler);

protected:
    bool event(QEvent *e) override;

private:
    struct State;
    void run(std::shared_ptr<State> state);
    void takeUp(uint64_t run);

    std::shared_ptr<State> m_state;
    StepsHandler m_onTimer;
    std::thread m_worker;
};

} // namespace rivelta
