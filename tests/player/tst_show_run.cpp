// SPDX-License-Identifier: GPL-3.0-or-later
// A show on a simulated clock: the first step at once, the rows in order,
// late wake-ups that keep the position with the clock, and the ends.
#include "pattern.h"
#include "plugin_host.h"
#include "row_store.h"
#include "show_run.h"

#include <QtTest>

#include <random>

using namespace std::chrono_literals;
using rivelta::ShowRun;
using TimePoint = ShowRun::TimePoint;

namespace {

const TimePoint kT0 = TimePoint(100h);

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

// The rows played at each wake of a show woken exactly at its deadlines.
QList<int> rowsPlayed(ShowRun &run, const rivelta::Pattern &pattern, int wakes)
{
    QList<int> rows;
    for (int i = 0; i < wakes && run.wake(run.nextWake()); ++i)
        rows << pattern.playPosition();
    return rows;
}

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

private:
    rivelta::PluginHost m_host; // empty: the tick then moves on and sends nothing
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
    rivelta::Pattern pattern;
    loadSteps(pattern, steps, start, stop);
    pattern.setPlayPosition(1); // where the editor leaves it: the player starts over
    ShowRun run(pattern, m_host, 50ms);
    run.begin(kT0, {});
    QCOMPARE(run.nextWake(), kT0);
    QTEST(rowsPlayed(run, pattern, 7), "rows");
}

void TestShowRun::loopsEndAfterTheLastStepsInterval()
{
    rivelta::Pattern pattern;
    loadSteps(pattern, 3, 1, 3);
    ShowRun run(pattern, m_host, 50ms);
    run.begin(kT0, {.steps = 2 * 3, .end = std::nullopt});
    QCOMPARE(rowsPlayed(run, pattern, 100), (QList<int>{1, 2, 3, 1, 2, 3}));
    QCOMPARE(run.stepsPlayed(), 6);
    QCOMPARE(run.loop(), 2);
    // The last step was shown for its whole interval before the end.
    QCOMPARE(run.nextWake(), kT0 + 6 * 50ms);
    QVERIFY(!run.wake(kT0 + 6 * 50ms));
}

void TestShowRun::aLateWakeCarriesTheStepsDueButNotPastTheLoops()
{
    rivelta::Pattern pattern;
    loadSteps(pattern, 4, 1, 4);
    ShowRun run(pattern, m_host, 10ms);
    run.begin(kT0, {.steps = 4, .end = std::nullopt});
    QVERIFY(run.wake(kT0));
    QCOMPARE(pattern.playPosition(), 1);
    QVERIFY(run.wake(kT0 + 25ms)); // steps 2 and 3 came due
    QCOMPARE(run.stepsPlayed(), 3);
    QCOMPARE(pattern.playPosition(), 3);
    QCOMPARE(run.nextWake(), kT0 + 30ms); // the next step's own deadline
    QVERIFY(run.wake(kT0 + 95ms));        // six more came due; one was left
    QCOMPARE(run.stepsPlayed(), 4);
    QCOMPARE(pattern.playPosition(), 4);
    QVERIFY(!run.wake(run.nextWake()));
}

void TestShowRun::anEarlyWakePlaysNothing()
{
    rivelta::Pattern pattern;
    loadSteps(pattern, 3, 1, 3);
    ShowRun run(pattern, m_host, 10ms);
    run.begin(kT0, {});
    QVERIFY(run.wake(kT0));
    QVERIFY(run.wake(kT0 + 9ms));
    QCOMPARE(run.stepsPlayed(), 1);
    QCOMPARE(pattern.playPosition(), 1);
}

void TestShowRun::durationEndsAtItsMoment()
{
    rivelta::Pattern pattern;
    loadSteps(pattern, 3, 1, 3);
    ShowRun run(pattern, m_host, 40ms);
    const TimePoint end = kT0 + 100ms;
    run.begin(kT0, {.steps = 0, .end = end});
    QCOMPARE(rowsPlayed(run, pattern, 100), (QList<int>{1, 2, 3})); // at 0, 40 and 80 ms
    QCOMPARE(run.nextWake(), end); // sooner than the next step at 120 ms
    QVERIFY(!run.wake(end));
    QCOMPARE(run.stepsPlayed(), 3);
}

void TestShowRun::keepsWithTheClockOverAnHour()
{
    // An hour at 50 ms with every wake-up late by up to 30 ms and now and
    // then by a quarter of a second: the position is where the clock says.
    rivelta::Pattern pattern;
    loadSteps(pattern, 7, 1, 7);
    ShowRun run(pattern, m_host, 50ms);
    run.begin(kT0, {});
    std::mt19937 random(14);
    std::uniform_int_distribution<int> lateUs(0, 30'000);
    TimePoint now = kT0;
    int wakes = 0;
    while (now < kT0 + 1h) {
        now = run.nextWake() + std::chrono::microseconds(lateUs(random)) + (++wakes % 1000 == 0 ? 250ms : 0ms);
        QVERIFY(run.wake(now));
    }
    const int64_t due = (now - kT0) / 50ms + 1;
    QCOMPARE(run.stepsPlayed(), due);
    QCOMPARE(pattern.playPosition(), int((due - 1) % 7 + 1));
    QVERIFY(run.periods().worst() >= 250ms);
    QVERIFY(run.periods().mean() > 49ms && run.periods().mean() < 70ms);
}

QTEST_MAIN(TestShowRun)
#include "tst_show_run.moc"
