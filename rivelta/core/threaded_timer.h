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
    // A tick has been handed over and not yet taken up.
    bool tickPending() const;

    // The tick handler. It runs on the owning thread and must not throw.
    void setOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }

protected:
    bool event(QEvent *e) override;

private:
    struct State;
    void run(std::shared_ptr<State> state);
    void takeUp(uint64_t run);

    std::shared_ptr<State> m_state;
    std::function<void()> m_onTimer;
    std::thread m_worker;
};

} // namespace rivelta
