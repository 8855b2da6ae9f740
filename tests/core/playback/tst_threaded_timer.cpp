// SPDX-License-Identifier: GPL-3.0-or-later
// The playback timer's contract. Every bound is one that a slow or loaded
// machine cannot break: waits that must not end early are checked as lower
// bounds; an upper bound is used only with a margin of a second or more.
#include "threaded_timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

using rivelta::ThreadedTimer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

long long msSince(Clock::time_point t0)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - t0).count();
}

// Records when each tick ran.
struct TickLog
{
    explicit TickLog(ThreadedTimer &timer)
    {
        timer.setOnTimer([this] { ticks.push_back(Clock::now()); });
    }
    long long msAfter(int i, Clock::time_point t0) const
    {
        return std::chrono::duration_cast<milliseconds>(ticks.at(i) - t0).count();
    }
    std::vector<Clock::time_point> ticks;
};

// Blocks the owning thread (no events run) until the worker has handed a
// tick over, so the tick is certainly queued and not yet taken up.
bool waitUntilTickQueued(ThreadedTimer &timer)
{
    const auto t0 = Clock::now();
    while (!timer.tickPending()) {
        if (msSince(t0) > 20000)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

} // namespace

class TestThreadedTimer : public QObject
{
    Q_OBJECT
private slots:
    void createdStopped();
    void ticksRunOnOwningThread();
    void nextWaitBeginsAfterTickReturned();
    void ticksTakenUpInsideNestedLoop();
    void firstTickOneIntervalAfterPlay();
    void playWhilePlayingKeepsWait();
    void stopEndsTicks();
    void stopWhileTickQueuedDropsIt();
    void stopAndPlayWhileTickQueuedDropsIt();
    void newIntervalWhilePlayingRestartsWait();
    void sameIntervalKeepsWait();
    void intervalWhileStoppedOnlyStored();
    void zeroIntervalNeverTicks();
    void destroyWhileTickQueued();
    void destroyFromInsideTick();
    void lateTickSteps_data();
    void lateTickSteps();
    void keepTimeNewIntervalFromCurrentStep();
    void keepTimeSwitchKeepsNextMoment();
};

void TestThreadedTimer::createdStopped()
{
    ThreadedTimer timer;
    TickLog log(timer);
    QVERIFY(!timer.enabled());
    QCOMPARE(timer.interval(), 1000u);
    timer.setInterval(1);
    QTest::qWait(100);
    QVERIFY(log.ticks.empty());
}

void TestThreadedTimer::ticksRunOnOwningThread()
{
    ThreadedTimer timer;
    int ticks = 0;
    bool offThread = false;
    timer.setOnTimer([&] {
        ++ticks;
        offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    });
    timer.setInterval(5);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 20000);
    QVERIFY(!offThread);
}

void TestThreadedTimer::nextWaitBeginsAfterTickReturned()
{
    // A tick that takes longer than the interval: the next one still waits a
    // full interval after it returned, and none piles up meanwhile.
    ThreadedTimer timer;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> runs;
    bool overlapped = false;
    bool inTick = false;
    timer.setOnTimer([&] {
        overlapped |= inTick;
        inTick = true;
        const auto begin = Clock::now();
        QTest::qWait(60); // events run here, so a queued tick would show up
        runs.emplace_back(begin, Clock::now());
        inTick = false;
    });
    timer.setInterval(20);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(runs.size() >= 4, 20000);
    timer.setEnabled(false);
    QVERIFY(!overlapped);
    for (size_t i = 1; i < runs.size(); ++i)
        QVERIFY(runs[i].first - runs[i - 1].second >= milliseconds(20));
}

void TestThreadedTimer::ticksTakenUpInsideNestedLoop()
{
    // A modal dialog, a menu or a message box runs a nested loop like this one.
    ThreadedTimer timer;
    int ticks = 0;
    QEventLoop modal;
    timer.setOnTimer([&] {
        if (++ticks == 5)
            modal.quit();
    });
    timer.setInterval(5);
    QTimer::singleShot(0, [&] { timer.setEnabled(true); });
    QTimer::singleShot(20000, &modal, &QEventLoop::quit);
    modal.exec();
    QCOMPARE(ticks, 5);
}

void TestThreadedTimer::firstTickOneIntervalAfterPlay()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(150);
    QTest::qWait(200); // a stopped timer is not waiting in the background
    const auto play = Clock::now();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, play) >= 150);
}

void TestThreadedTimer::playWhilePlayingKeepsWait()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(2500);
    const auto play = Clock::now();
    timer.setEnabled(true);
    QTest::qWait(500);
    QVERIFY(log.ticks.empty());
    const auto again = Clock::now();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, play) >= 2500);
    // A restarted wait could not have ended before again + 2500.
    QVERIFY2(log.msAfter(0, again) < 2500, "the second play restarted the wait");
}

void TestThreadedTimer::stopEndsTicks()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(5);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(log.ticks.size() >= 3, 20000);
    timer.setEnabled(false);
    const size_t seen = log.ticks.size();
    QTest::qWait(200);
    QCOMPARE(log.ticks.size(), seen);
    QVERIFY(!timer.enabled());
}

void TestThreadedTimer::stopWhileTickQueuedDropsIt()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(1);
    timer.setEnabled(true);
    QVERIFY(waitUntilTickQueued(timer));
    timer.setEnabled(false);
    QTest::qWait(100);
    QVERIFY(log.ticks.empty());
    QVERIFY(!timer.tickPending());
}

void TestThreadedTimer::stopAndPlayWhileTickQueuedDropsIt()
{
    // The queued tick belongs to the earlier run; the new run waits afresh.
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(1);
    timer.setEnabled(true);
    QVERIFY(waitUntilTickQueued(timer));
    timer.setEnabled(false);
    timer.setInterval(200);
    const auto play = Clock::now();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, play) >= 200);
}

void TestThreadedTimer::newIntervalWhilePlayingRestartsWait()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(2000);
    timer.setEnabled(true);
    QTest::qWait(800);
    QVERIFY(log.ticks.empty());
    const auto change = Clock::now();
    timer.setInterval(1800); // the old wait would end about 1200 ms from here
    QCOMPARE(timer.interval(), 1800u);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, change) >= 1800);
}

void TestThreadedTimer::sameIntervalKeepsWait()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(2500);
    timer.setEnabled(true);
    QTest::qWait(500);
    const auto again = Clock::now();
    timer.setInterval(2500);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY2(log.msAfter(0, again) < 2500, "setting the same interval restarted the wait");
}

void TestThreadedTimer::intervalWhileStoppedOnlyStored()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(5);
    QTest::qWait(100);
    QVERIFY(log.ticks.empty());
    timer.setInterval(300);
    const auto play = Clock::now();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, play) >= 300);
}

void TestThreadedTimer::zeroIntervalNeverTicks()
{
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(0);
    timer.setEnabled(true);
    QTest::qWait(200);
    QVERIFY(log.ticks.empty());
    timer.setInterval(5); // and it runs once the interval is usable
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
}

void TestThreadedTimer::destroyWhileTickQueued()
{
    int ticks = 0;
    {
        ThreadedTimer timer;
        timer.setOnTimer([&] { ++ticks; });
        timer.setInterval(1);
        timer.setEnabled(true);
        QVERIFY(waitUntilTickQueued(timer));
    }
    QTest::qWait(100); // the posted tick went with its receiver
    QCOMPARE(ticks, 0);
}

void TestThreadedTimer::destroyFromInsideTick()
{
    auto *timer = new ThreadedTimer;
    int ticks = 0;
    timer->setOnTimer([&] {
        ++ticks;
        delete timer;
        timer = nullptr;
    });
    timer->setInterval(5);
    timer->setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(timer == nullptr, 20000);
    QTest::qWait(100);
    QCOMPARE(ticks, 1);
}

void TestThreadedTimer::lateTickSteps_data()
{
    QTest::addColumn<bool>("keepTime");
    QTest::newRow("designed") << false;
    QTest::newRow("keep time") << true;
}

// Every third tick holds the thread for three intervals. The designed timer
// waits a full interval after every tick, each tick one step. Keep time
// carries the steps that came due in the late tick, so the steps played
// always match the intervals passed since play, and no tick comes before
// the deadline of the step after those: never a run of catch-up ticks.
void TestThreadedTimer::lateTickSteps()
{
    QFETCH(bool, keepTime);
    constexpr int kInterval = 20;
    ThreadedTimer timer;
    timer.setKeepTime(keepTime);
    QCOMPARE(timer.keepTime(), keepTime);
    struct Tick { Clock::time_point begin, end; int64_t steps; };
    std::vector<Tick> ticks;
    timer.setOnSteps([&](int64_t steps) {
        const auto begin = Clock::now();
        if (ticks.size() % 3 == 1)
            std::this_thread::sleep_for(milliseconds(3 * kInterval));
        ticks.push_back({begin, Clock::now(), steps});
    });
    timer.setInterval(kInterval);
    const auto before = Clock::now();
    timer.setEnabled(true);
    const auto after = Clock::now();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 12, 20000);
    timer.setEnabled(false);

    int64_t played = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const Tick &t = ticks[i];
        if (!keepTime) {
            QCOMPARE(t.steps, 1);
            if (i > 0)
                QVERIFY(t.begin - ticks[i - 1].end >= milliseconds(kInterval));
            continue;
        }
        QVERIFY(t.steps >= 1);
        played += t.steps;
        // Not before the deadline of its last step...
        QVERIFY(t.begin >= before + milliseconds(kInterval) * played);
        // ...and taken up after the tick before it had returned, so every
        // step due by then is in it.
        if (i > 0)
            QVERIFY(played >= (ticks[i - 1].end - after) / milliseconds(kInterval));
    }
    if (keepTime)
        QVERIFY(played > int64_t(ticks.size())); // the late ticks carried steps
}

void TestThreadedTimer::keepTimeNewIntervalFromCurrentStep()
{
    // Keep time: the next tick falls one new interval after play (the
    // current step), not one new interval after the change.
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setKeepTime(true);
    timer.setInterval(4000);
    const auto play = Clock::now();
    timer.setEnabled(true);
    QTest::qWait(1500);
    QVERIFY(log.ticks.empty());
    const auto change = Clock::now();
    timer.setInterval(3000);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, play) >= 3000);
    QVERIFY2(log.msAfter(0, change) < 3000, "the change restarted the schedule from itself");
}

void TestThreadedTimer::keepTimeSwitchKeepsNextMoment()
{
    // Switching the mode while playing neither restarts nor ends the wait.
    ThreadedTimer timer;
    TickLog log(timer);
    timer.setInterval(2500);
    const auto play = Clock::now();
    timer.setEnabled(true);
    QTest::qWait(500);
    timer.setKeepTime(true);
    QTest::qWait(500);
    const auto off = Clock::now();
    timer.setKeepTime(false);
    QTRY_VERIFY_WITH_TIMEOUT(!log.ticks.empty(), 20000);
    QVERIFY(log.msAfter(0, play) >= 2500);
    QVERIFY2(log.msAfter(0, off) < 2500, "switching the mode restarted the wait");
}

QTEST_GUILESS_MAIN(TestThreadedTimer)
#include "tst_threaded_timer.moc"
