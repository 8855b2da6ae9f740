// SPDX-License-Identifier: GPL-3.0-or-later
#include "threaded_timer.h"

#include "keep_time_schedule.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <condition_variable>
#include <mutex>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace rivelta {

using Clock = std::chrono::steady_clock;

// Shared by the owner and the worker; guarded by mutex. Held through a
// shared_ptr so that a tick handler may destroy the timer it was called from.
struct ThreadedTimer::State
{
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    bool enabled = false;
    uint32_t interval = kDefaultInterval;
    uint64_t epoch = 0;        // bumped whenever the running wait must end
    uint64_t run = 0;          // bumped at every start; a tick of an older run is stale
    Clock::time_point origin;  // where the current wait began
    bool tickPending = false;  // posted and not yet taken up
    bool keepTime = false;
    KeepTimeSchedule schedule; // the deadlines while keepTime is on

    bool running() const { return enabled && interval > 0; }
    std::chrono::milliseconds period() const { return std::chrono::milliseconds(interval); }
    void restartWait()
    {
        ++epoch;
        origin = Clock::now();
        schedule.start(origin, period());
    }
    Clock::time_point deadline() const
    {
        return keepTime ? schedule.nextDeadline() : origin + period();
    }
};

namespace {

const QEvent::Type kTickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TickEvent : public QEvent
{
public:
    explicit TickEvent(uint64_t run) : QEvent(kTickEvent), run(run) {}
    const uint64_t run;
};

void setFineTimerSlack()
{
#ifdef __linux__
    // The default slack (50 us) would be added to every wait; 1 ns is the least.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

} // namespace

ThreadedTimer::ThreadedTimer(QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_worker = std::thread(&ThreadedTimer::run, this, m_state);
}

ThreadedTimer::~ThreadedTimer()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quit = true;
        m_state->enabled = false;
    }
    m_state->wake.notify_all();
    m_worker.join();
    // A tick posted before quit was set is removed by ~QObject unseen.
}

uint32_t ThreadedTimer::interval() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->interval;
}

void ThreadedTimer::setInterval(uint32_t ms)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (ms == m_state->interval)
            return;
        m_state->interval = ms;
        if (m_state->enabled && m_state->keepTime) {
            ++m_state->epoch;
            m_state->schedule.changeInterval(Clock::now(), m_state->period());
        } else if (m_state->enabled) {
            m_state->restartWait();
        }
    }
    m_state->wake.notify_all();
}

bool ThreadedTimer::enabled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->enabled;
}

void ThreadedTimer::setEnabled(bool on)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (on == m_state->enabled)
            return;
        m_state->enabled = on;
        if (on)
            ++m_state->run;
        m_state->restartWait();
    }
    m_state->wake.notify_all();
}

bool ThreadedTimer::keepTime() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->keepTime;
}

void ThreadedTimer::setKeepTime(bool on)
{
    {
        std::lock_guard lock(m_state->mutex);
        State &s = *m_state;
        if (on == s.keepTime)
            return;
        s.keepTime = on;
        if (!s.enabled)
            return;
        ++s.epoch;
        if (on)
            s.schedule.restartFrom(s.origin, Clock::now(), s.period());
        else
            s.origin = s.schedule.currentStepDue();
    }
    m_state->wake.notify_all();
}

void ThreadedTimer::setOnTimer(std::function<void()> handler)
{
    if (handler)
        m_onTimer = [handler = std::move(handler)](int64_t) { handler(); };
    else
        m_onTimer = nullptr;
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
    bool fire;
    int64_t steps = 1;
    {
        std::lock_guard lock(state->mutex);
        fire = state->enabled && state->run == run;
        if (fire && state->keepTime)
            steps = state->schedule.takeSteps(Clock::now());
    }
    if (fire && m_onTimer) {
        const StepsHandler handler = m_onTimer; // survives our destruction
        handler(steps);
    }
    // From here on only state is touched: the handler may have destroyed us.
    {
        std::lock_guard lock(state->mutex);
        state->tickPending = false;
        if (fire && !state->keepTime)
            state->origin = Clock::now(); // the next wait begins after the tick
    }
    state->wake.notify_all();
}

void ThreadedTimer::run(std::shared_ptr<State> state)
{
    setFineTimerSlack();
    std::unique_lock lock(state->mutex);
    while (!state->quit) {
        if (!state->running() || state->tickPending) {
            state->wake.wait(lock);
            continue;
        }
        const uint64_t epoch = state->epoch;
        const Clock::time_point deadline = state->deadline();
        const bool interrupted = state->wake.wait_until(lock, deadline, [&] {
            return state->quit || state->epoch != epoch;
        });
        if (interrupted)
            continue;
        state->tickPending = true;
        QCoreApplication::postEvent(this, new TickEvent(state->run));
    }
}

} // namespace rivelta
