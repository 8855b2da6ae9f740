// SPDX-License-Identifier: GPL-3.0-or-later
#include "threaded_timer.h"

#include "show_engine.h"

#include <QCoreApplication>
#include <QEvent>

#include <condition_variable>
#include <mutex>

namespace rivelta {

// Shared by the owner and the worker. Held through a shared_ptr so that a
// tick handler may destroy the timer it was called from.
struct ThreadedTimer::State
{
    explicit State(ShowEngine &engine) : engine(engine) {}
    ShowEngine &engine;
    std::mutex mutex;
    std::condition_variable tickTaken;
    bool quit = false;        // guarded by mutex
    bool tickPending = false; // posted and not yet taken up; guarded by mutex
};

namespace {

const QEvent::Type kTickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TickEvent : public QEvent
{
public:
    explicit TickEvent(uint64_t run) : QEvent(kTickEvent), run(run) {}
    const uint64_t run;
};

} // namespace

ThreadedTimer::ThreadedTimer(ShowEngine &engine, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>(engine))
{
    m_worker = std::thread(&ThreadedTimer::run, this, m_state);
}

ThreadedTimer::~ThreadedTimer()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quit = true;
    }
    m_state->tickTaken.notify_all();
    m_state->engine.clock().wake();
    m_worker.join();
    // A tick posted before quit was set is removed by ~QObject unseen.
}

bool ThreadedTimer::tickPending() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->tickPending;
}

bool ThreadedTimer::event(QEvent *e)
{
    if (e->type() != kTickEvent)
        return QObject::event(e);
    takeUp(static_cast<TickEvent *>(e)->run);
    return true;
}

void ThreadedTimer::takeUp(uint64_t run)
{
    const std::shared_ptr<State> state = m_state;
    ShowEngine &engine = state->engine;
    const bool fire = engine.playing() && engine.run() == run;
    if (fire && m_onSteps) {
        const StepsHandler handler = m_onSteps; // survives our destruction
        handler(engine.takeDueSteps());
    }
    // From here on only state is touched: the handler may have destroyed us.
    {
        std::lock_guard lock(state->mutex);
        if (state->quit)
            return;
        if (fire)
            engine.stepReturned();
        state->tickPending = false;
    }
    // Notified after the lock is released: a worker woken while it is still
    // held would only block on it again, a second wake-up late steps pay for.
    state->tickTaken.notify_all();
}

void ThreadedTimer::run(std::shared_ptr<State> state)
{
    ShowEngine &engine = state->engine;
    Clock &clock = engine.clock();
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            state->tickTaken.wait(lock, [&] { return state->quit || !state->tickPending; });
            if (state->quit)
                return;
        }
        const uint64_t run = engine.run();
        // Stopped, nextDue() lies at the end of time: the wait lasts until a
        // change wakes the clock.
        if (!clock.waitUntil(engine.nextDue()))
            continue;
        // A change that came after the wait ended moved the deadline on.
        if (!engine.playing() || engine.run() != run || clock.now() < engine.nextDue())
            continue;
        std::lock_guard lock(state->mutex);
        if (state->quit)
            return;
        state->tickPending = true;
        QCoreApplication::postEvent(this, new TickEvent(run));
    }
}

} // namespace rivelta
