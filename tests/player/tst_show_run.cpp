// SPDX-License-Identifier: GPL-3.0-or-later
// A show on a simulated clock with a recording sink: the first step at
// once, the rows in order, late wake-ups that keep the position with the
// clock, and the ends.
#include "pattern.h"
#include "recording_sink.h"
#include "row_store.h"
#include "show_engine.h"
#include "show_run.h"
#include "simulated_clock.h"

#include <QtTest>

#include <random>

using namespace std::chrono_literals;
using rivelta::ClockTime;
using rivelta::ShowRun;

namespace {

const ClockTime kT0 = ClockTime(100h);

// A show's parts: the clock starts at kT0, the engine plays pattern into sink.
struct Show
{
    explicit Show(std::chrono::milliseconds interval)
    {
        engine.setPattern(&pattern);
        engine.setInterval(interval);
    }
    // Wakes the run at t.
    bool wakeAt(ClockTime t)
    {
        clock.setNow(t);
        return run.wake();
    }
    int position() const { return engine.transport().playPosition(); }

    rivelta::SimulatedClock clock{kT0};
    rivelta::RecordingSink sink;
    rivelta::Pattern pattern;
    rivelta::ShowEngine engine{clock, sink};
    ShowRun run{engine};
};

// Step rows 1..steps (row r lights channel r), then the trailing row.
void loadSteps(rivelta::Pattern &pattern, int steps, int start, int stop)
{
    rivelta::RowStore rows;
    rows.append(QByteArray(32, '1'));
    for (int r = 1; r <= steps; ++r) {
        QByteArray row(32, '0');
        row[r - 1] = '1';
        rows.append(row);
    }
    rows.appendZeros();
    pattern.replaceRows(std::move(rows));
    pattern.setStartRow(start);
    pattern.setStopRow(stop);
}

// The rows sent at the wakes of a show woken exactly at its deadlines.
QList<int> rowsPlayed(Show &show, int wakes)
{
    for (int i = 0; i < wakes && show.wakeAt(show.run.nextWake()); ++i) {}
    return show.sink.takeRows();
}

// A clock that moves on a microsecond at every reading, as a real one does
// between two calls.
class ReadingClock : public rivelta::Clock
{
public:
    ClockTime now() const override { return m_now += 1us; }
    bool waitUntil(ClockTime) override { return true; }
    void wake() override {}

private:
    mutable ClockTime m_now = kT0;
};

} // namespace

class TestShowRun : public QObject
{
    Q_OBJECT
private slots:
    void playsFromTheStartRowAtOnce_data();
    void playsFromTheStartRowAtOnce();
    void loopsEndAfterTheLastStepsInterval();
    void aLateWakeCarriesTheStepsDueButNotPastTheLoops();
    void anEarlyWakePlaysNothing();
    void durationEndsAtItsMoment();
    void keepsWithTheClockOverAnHour();
    void followsAnotherClocksStepsOnItsOwnMovingClock();
};

void TestShowRun::playsFromTheStartRowAtOnce_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("whole") << 3 << 1 << 3 << QList<int>{1, 2, 3, 1, 2, 3, 1};
    QTest::newRow("inside") << 6 << 2 << 4 << QList<int>{2, 3, 4, 2, 3, 4, 2};
    QTest::newRow("stop past the end") << 3 << 2 << 99 << QList<int>{2, 3, 2, 3, 2, 3, 2};
    QTest::newRow("start past the end") << 3 << 50 << 99 << QList<int>{3, 3, 3, 3, 3, 3, 3};
    QTest::newRow("start after stop") << 6 << 4 << 2 << QList<int>{4, 4, 4, 4, 4, 4, 4};
}

void TestShowRun::playsFromTheStartRowAtOnce()
{
    QFETCH(int, steps);
    QFETCH(int, start);
    QFETCH(int, stop);
    Show show(50ms);
    loadSteps(show.pattern, steps, start, stop);
    show.engine.transport().setPlayPosition(1); // left by an earlier show: the run starts over
    show.run.begin({});
    QCOMPARE(show.run.nextWake(), kT0);
    QTEST(rowsPlayed(show, 7), "rows");
}

void TestShowRun::loopsEndAfterTheLastStepsInterval()
{
    Show show(50ms);
    loadSteps(show.pattern, 3, 1, 3);
    show.run.begin({.steps = 2 * 3, .end = std::nullopt});
    QCOMPARE(rowsPlayed(show, 100), (QList<int>{1, 2, 3, 1, 2, 3}));
    QCOMPARE(show.run.stepsPlayed(), 6);
    QCOMPARE(show.run.loop(), 2);
    // The last step was shown for its whole interval before the end.
    QCOMPARE(show.run.nextWake(), kT0 + 6 * 50ms);
    QVERIFY(!show.wakeAt(kT0 + 6 * 50ms));
}

void TestShowRun::aLateWakeCarriesTheStepsDueButNotPastTheLoops()
{
    Show show(10ms);
    loadSteps(show.pattern, 4, 1, 4);
    show.run.begin({.steps = 4, .end = std::nullopt});
    QVERIFY(show.wakeAt(kT0));
    QCOMPARE(show.position(), 1);
    QVERIFY(show.wakeAt(kT0 + 25ms)); // steps 2 and 3 came due
    QCOMPARE(show.run.stepsPlayed(), 3);
    QCOMPARE(show.position(), 3);
    QCOMPARE(show.run.nextWake(), kT0 + 30ms); // the next step's own deadline
    QVERIFY(show.wakeAt(kT0 + 95ms));          // six more came due; one was left
    QCOMPARE(show.run.stepsPlayed(), 4);
    QCOMPARE(show.position(), 4);
    QCOMPARE(show.sink.rows(), (QList<int>{1, 3, 4})); // one frame a wake-up
    QVERIFY(!show.wakeAt(show.run.nextWake()));
}

void TestShowRun::anEarlyWakePlaysNothing()
{
    Show show(10ms);
    loadSteps(show.pattern, 3, 1, 3);
    show.run.begin({});
    QVERIFY(show.wakeAt(kT0));
    QVERIFY(show.wakeAt(kT0 + 9ms));
    QCOMPARE(show.run.stepsPlayed(), 1);
    QCOMPARE(show.sink.rows(), QList<int>{1});
}

void TestShowRun::durationEndsAtItsMoment()
{
    Show show(40ms);
    loadSteps(show.pattern, 3, 1, 3);
    const ClockTime end = kT0 + 100ms;
    show.run.begin({.steps = 0, .end = end});
    QCOMPARE(rowsPlayed(show, 100), (QList<int>{1, 2, 3})); // at 0, 40 and 80 ms
    QCOMPARE(show.run.nextWake(), end);                     // sooner than the next step at 120 ms
    QVERIFY(!show.wakeAt(end));
    QCOMPARE(show.run.stepsPlayed(), 3);
}

// The engine waits on the machine's clock and follows a song's: the step the
// song is at plays at every wake that finds it new, though the machine's
// clock moved on between the engine's reading and the run's.
void TestShowRun::followsAnotherClocksStepsOnItsOwnMovingClock()
{
    ReadingClock own;
    rivelta::SimulatedClock song{ClockTime(250ms)};
    rivelta::RecordingSink sink;
    rivelta::Pattern pattern;
    loadSteps(pattern, 3, 1, 3);
    rivelta::ShowEngine engine{own, sink};
    engine.setPattern(&pattern);
    engine.setInterval(100ms);
    engine.followClock({0ms, 100ms}, song);
    ShowRun run{engine};
    run.begin({});
    QVERIFY(run.wake());
    QCOMPARE(sink.takeRows(), QList<int>{3}); // step 2 of the song
    QVERIFY(run.wake());
    QCOMPARE(sink.takeRows(), QList<int>{}); // the song is still there
    song.setNow(ClockTime(310ms));
    QVERIFY(run.wake());
    QCOMPARE(sink.takeRows(), QList<int>{1}); // step 3: the loop's first row again
}

void TestShowRun::keepsWithTheClockOverAnHour()
{
    // An hour at 50 ms with every wake-up late by up to 30 ms and now and
    // then by a quarter of a second: the position is where the clock says.
    Show show(50ms);
    loadSteps(show.pattern, 7, 1, 7);
    show.run.begin({});
    std::mt19937 random(14);
    std::uniform_int_distribution<int> lateUs(0, 30'000);
    ClockTime now = kT0;
    int wakes = 0;
    while (now < kT0 + 1h) {
        now = show.run.nextWake() + std::chrono::microseconds(lateUs(random)) + (++wakes % 1000 == 0 ? 250ms : 0ms);
        QVERIFY(show.wakeAt(now));
    }
    const int64_t due = (now - kT0) / 50ms + 1;
    QCOMPARE(show.run.stepsPlayed(), due);
    QCOMPARE(show.position(), int((due - 1) % 7 + 1));
    QVERIFY(show.run.periods().worst() >= 250ms);
    QVERIFY(show.run.periods().mean() > 49ms && show.run.periods().mean() < 70ms);
}

QTEST_MAIN(TestShowRun)
#include "tst_show_run.moc"
