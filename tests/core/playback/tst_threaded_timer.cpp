// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's playback thread on a simulated clock: when its worker waits,
// what it hands over and when, and which ticks are dropped. The clock moves
// only when a test moves it, so nothing here waits on real time but for the
// hand-over to the event loop.
#include "pattern.h"
#include "recording_sink.h"
#include "show_engine.h"
#include "simulated_clock.h"
#include "threaded_timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

using namespace rivelta;
using std::chrono::milliseconds;

namespace {

// A timer around an engine on a simulated clock; each tick is noted with
// the clock's time and its steps, and played.
struct Fixture
{
    Fixture()
    {
        engine.setInterval(milliseconds(20));
        timer = std::make_unique<ThreadedTimer>(engine);
        timer->setOnSteps([this](int64_t steps) {
            ticks.push_back({clock.now(), steps});
            if (onTick)
                onTick();
            engine.playSteps(steps);
        });
    }
    // The deadline the worker waits for, once it waits for exactly that.
    bool waitsFor(ClockTime deadline)
    {
        for (int i = 0; i < 20000; ++i) {
            ClockTime d{};
            if (clock.waiting(&d) && d == deadline)
                return true;
            QThread::msleep(1);
        }
        return false;
    }
    // Moves the clock to the deadline the worker waits for and lets the
    // tick be taken up.
    void tickAt(ClockTime deadline, size_t expectTicks)
    {
        QVERIFY(waitsFor(deadline));
        clock.setNow(deadline);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), expectTicks, 20000);
    }
    // The worker has handed a tick over that no event loop took up yet.
    bool tickQueued()
    {
        for (int i = 0; i < 20000 && !timer->tickPending(); ++i)
            QThread::msleep(1);
        return timer->tickPending();
    }
    ClockTime at(int ms) const { return start + milliseconds(ms); }

    struct Tick
    {
        ClockTime at;
        int64_t steps;
    };
    SimulatedClock clock;
    const ClockTime start = clock.now();
    RecordingSink sink;
    ShowEngine engine{clock, sink};
    std::unique_ptr<ThreadedTimer> timer;
    std::vector<Tick> ticks;
    std::function<void()> onTick;
};

} // namespace

class TestThreadedTimer : public QObject
{
    Q_OBJECT
private slots:
    void stoppedWaitsForNothing();
    void ticksRunOnOwningThread();
    void firstTickOneIntervalAfterPlay();
    void nextWaitBeginsAfterTickReturned();
    void ticksTakenUpInsideNestedLoop();
    void playWhilePlayingKeepsWait();
    void newIntervalWhilePlayingRestartsWait();
    void stopWhileTickQueuedDropsIt();
    void stopAndPlayWhileTickQueuedDropsIt();
    void keepTimeLateTickCarriesSteps();
    void destroyWhileTickQueued();
    void destroyFromInsideTick();
};

void TestThreadedTimer::stoppedWaitsForNothing()
{
    Fixture f;
    QVERIFY(f.waitsFor(ClockTime::max()));
    f.clock.advance(std::chrono::hours(1));
    QTest::qWait(50);
    QVERIFY(f.ticks.empty());
    QVERIFY(f.waitsFor(ClockTime::max()));
}

void TestThreadedTimer::ticksRunOnOwningThread()
{
    Fixture f;
    bool offThread = false;
    f.onTick = [&] { offThread |= QThread::currentThread() != QCoreApplication::instance()->thread(); };
    f.engine.play();
    for (int i = 1; i <= 3; ++i)
        f.tickAt(f.at(20 * i), size_t(i));
    QVERIFY(!offThread);
}

void TestThreadedTimer::firstTickOneIntervalAfterPlay()
{
    Fixture f;
    f.clock.advance(milliseconds(500)); // a stopped timer is not waiting for a moment
    f.engine.play();
    f.tickAt(f.at(520), 1);
    QCOMPARE(f.ticks[0].at, f.at(520));
    QCOMPARE(f.ticks[0].steps, int64_t(1));
}

void TestThreadedTimer::nextWaitBeginsAfterTickReturned()
{
    // A tick that takes 60 ms: the next one waits a full interval after it
    // returned, and none piles up meanwhile.
    Fixture f;
    f.onTick = [&] { f.clock.advance(milliseconds(60)); };
    f.engine.play();
    f.tickAt(f.at(20), 1);
    f.tickAt(f.at(20 + 60 + 20), 2);
    f.tickAt(f.at(100 + 60 + 20), 3);
}

void TestThreadedTimer::ticksTakenUpInsideNestedLoop()
{
    // A modal dialog, a menu or a message box runs a nested loop like this
    // one; the clock is moved from inside it.
    Fixture f;
    QEventLoop modal;
    f.onTick = [&] {
        if (f.ticks.size() == 3)
            modal.quit();
    };
    f.engine.play();
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ClockTime d{};
        if (f.clock.waiting(&d) && d != ClockTime::max())
            f.clock.setNow(d);
    });
    mover.start(1);
    QTimer::singleShot(20000, &modal, &QEventLoop::quit);
    modal.exec();
    QCOMPARE(f.ticks.size(), size_t(3));
}

void TestThreadedTimer::playWhilePlayingKeepsWait()
{
    Fixture f;
    f.engine.setInterval(milliseconds(2500));
    f.engine.play();
    QVERIFY(f.waitsFor(f.at(2500)));
    f.clock.advance(milliseconds(500));
    f.engine.play();
    f.tickAt(f.at(2500), 1);
}

void TestThreadedTimer::newIntervalWhilePlayingRestartsWait()
{
    Fixture f;
    f.engine.setInterval(milliseconds(2000));
    f.engine.play();
    QVERIFY(f.waitsFor(f.at(2000)));
    f.clock.advance(milliseconds(800));
    f.engine.setInterval(milliseconds(1800));
    f.tickAt(f.at(800 + 1800), 1);
}

void TestThreadedTimer::stopWhileTickQueuedDropsIt()
{
    Fixture f;
    f.engine.play();
    QVERIFY(f.waitsFor(f.at(20)));
    f.clock.setNow(f.at(20));
    QVERIFY(f.tickQueued());
    f.engine.stop();
    QTRY_VERIFY(!f.timer->tickPending());
    QVERIFY(f.ticks.empty());
    QVERIFY(f.sink.frames.isEmpty());
}

void TestThreadedTimer::stopAndPlayWhileTickQueuedDropsIt()
{
    // The queued tick belongs to the earlier run; the new run waits afresh.
    Fixture f;
    f.engine.play();
    QVERIFY(f.waitsFor(f.at(20)));
    f.clock.setNow(f.at(20));
    QVERIFY(f.tickQueued());
    f.engine.stop();
    f.engine.setInterval(milliseconds(200));
    f.engine.play();
    QTRY_VERIFY(!f.timer->tickPending());
    QVERIFY(f.ticks.empty());
    f.tickAt(f.at(220), 1);
}

void TestThreadedTimer::keepTimeLateTickCarriesSteps()
{
    // The tick is taken up only when the event loop runs: with keep time,
    // one late tick carries every step that came due by then.
    Fixture f;
    f.engine.setKeepTime(true);
    f.engine.play();
    QVERIFY(f.waitsFor(f.at(20)));
    f.clock.setNow(f.at(20));
    QVERIFY(f.tickQueued());
    f.clock.setNow(f.at(75)); // the main thread was busy meanwhile
    QTRY_COMPARE(f.ticks.size(), size_t(1));
    QCOMPARE(f.ticks[0].steps, int64_t(3));
    f.tickAt(f.at(80), 2); // the next step's own deadline
    QCOMPARE(f.ticks[1].steps, int64_t(1));
}

void TestThreadedTimer::destroyWhileTickQueued()
{
    Fixture f;
    f.engine.play();
    QVERIFY(f.waitsFor(f.at(20)));
    f.clock.setNow(f.at(20));
    QVERIFY(f.tickQueued());
    f.timer.reset();
    QTest::qWait(50); // the posted tick went with its receiver
    QVERIFY(f.ticks.empty());
}

void TestThreadedTimer::destroyFromInsideTick()
{
    Fixture f;
    f.onTick = [&] { f.timer.reset(); };
    f.engine.play();
    f.tickAt(f.at(20), 1);
    QVERIFY(!f.timer);
    f.clock.advance(std::chrono::hours(1));
    QTest::qWait(50);
    QCOMPARE(f.ticks.size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestThreadedTimer)
#include "tst_threaded_timer.moc"
