// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's playback thread: a worker waits on the engine's clock until
// its next step is due, then hands the tick to the thread that owns the
// timer as a posted event (so nested event loops of menus and dialogs take
// it up as well) and waits until the tick handler has returned before it
// looks at the clock again.
//
// - A tick whose take-up finds the engine stopped, or stopped and started
//   again since it was posted, is dropped.
// - What starts, stops and retimes playback is the engine's; every such
//   change wakes the worker, which then waits for the engine's new deadline.
// - The worker lives from construction to destruction; no tick runs once the
//   destructor has begun. The engine must outlive the timer.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace rivelta {

class ShowEngine;

class ThreadedTimer : public QObject
{
    Q_OBJECT
public:
    explicit ThreadedTimer(ShowEngine &engine, QObject *parent = nullptr);
    ~ThreadedTimer() override;

    // A tick has been handed over and not yet taken up.
    bool tickPending() const;

    // The tick handler, given the steps that came due (one but for a late
    // tick that keeps time). It runs on the owning thread and must not
    // throw; it plays them (ShowEngine::playSteps) or stops the engine.
    using StepsHandler = std::function<void(int64_t steps)>;
    void setOnSteps(StepsHandler handler) { m_onSteps = std::move(handler); }

protected:
    bool event(QEvent *e) override;

private:
    struct State;
    void run(std::shared_ptr<State> state);
    void takeUp(uint64_t run);

    std::shared_ptr<State> m_state;
    StepsHandler m_onSteps;
    std::thread m_worker;
};

} // namespace rivelta
