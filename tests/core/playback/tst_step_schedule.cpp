// SPDX-License-Identifier: GPL-3.0-or-later
// The step schedule keeping time, driven by a simulated clock: no real time
// passes. (Its designed mode and its switches are the engine's tests.)
#include "step_schedule.h"

#include <QTest>

#include <random>

using rivelta::StepSchedule;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = rivelta::ClockTime;
using Duration = rivelta::ClockDuration;

namespace {

const TimePoint kStart = TimePoint() + std::chrono::hours(5);

// How many whole intervals have passed since start: the steps a show that
// keeps time has played by then.
int64_t stepsByClock(TimePoint now, Duration interval)
{
    return (now - kStart) / interval;
}

// Whole milliseconds since start; the deadlines of these tests fall on them.
qint64 msAfterStart(TimePoint t)
{
    return std::chrono::duration_cast<milliseconds>(t - kStart).count();
}

// A schedule that keeps time, playing from start.
StepSchedule keepingTime(TimePoint start, Duration interval)
{
    StepSchedule s;
    s.setMode(StepSchedule::Mode::KeepTime, start, false);
    s.setInterval(interval, start, false);
    s.start(start);
    return s;
}

} // namespace

class TestStepSchedule : public QObject
{
    Q_OBJECT
private slots:
    void firstStepOneIntervalAfterStart();
    void showKeepsTime_data();
    void showKeepsTime();
    void lateTickFollowedByOnTimeOne();
    void stallGivesOneTickNotABurst();
    void newInterval_data();
    void newInterval();
};

void TestStepSchedule::firstStepOneIntervalAfterStart()
{
    StepSchedule s = keepingTime(kStart, milliseconds(50));
    QCOMPARE(msAfterStart(s.nextDue()), 50);
}

void TestStepSchedule::showKeepsTime_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("maxLateUs");  // every tick is taken up up to this late
    QTest::addColumn<int>("stallEvery"); // and every n-th tick a stall (0: none)
    QTest::addColumn<int>("stallMs");

    QTest::newRow("50 ms, on time") << 50 << 0 << 0 << 0;
    QTest::newRow("50 ms, jitter up to 6 ms") << 50 << 6000 << 0 << 0;
    QTest::newRow("50 ms, jitter and 180 ms stalls") << 50 << 6000 << 997 << 180;
    QTest::newRow("20 ms, jitter up to 19.9 ms") << 20 << 19900 << 0 << 0;
    QTest::newRow("1 ms, jitter and 30 ms stalls") << 1 << 900 << 5003 << 30;
}

// A simulated hour: each tick is taken up at its deadline plus some lateness
// and the schedule is asked for the steps. The steps played always equal the
// whole intervals passed (none lost, none gained), and the next deadline is
// never in the past, so no tick follows another without a wait.
void TestStepSchedule::showKeepsTime()
{
    QFETCH(int, intervalMs);
    QFETCH(int, maxLateUs);
    QFETCH(int, stallEvery);
    QFETCH(int, stallMs);

    const Duration interval = milliseconds(intervalMs);
    std::mt19937 random(intervalMs * 7919 + maxLateUs);
    std::uniform_int_distribution<int> lateUs(0, maxLateUs);

    StepSchedule s = keepingTime(kStart, interval);
    int64_t played = 0;
    int64_t ticks = 0;
    TimePoint now = kStart;
    const TimePoint end = kStart + std::chrono::hours(1);
    while (now < end) {
        now = s.nextDue() + microseconds(lateUs(random));
        if (stallEvery && ++ticks % stallEvery == 0)
            now += milliseconds(stallMs);
        played += s.takeSteps(now);
        QCOMPARE(played, stepsByClock(now, interval));
        QVERIFY(s.nextDue() > now);
    }
    QVERIFY(played >= stepsByClock(end, interval));
}

void TestStepSchedule::lateTickFollowedByOnTimeOne()
{
    StepSchedule s = keepingTime(kStart, milliseconds(20));
    QCOMPARE(s.takeSteps(kStart + milliseconds(20)), 1);
    // The second tick comes 12 ms late; the third keeps its own deadline, so
    // the period after the late tick is 8 ms, not 20.
    QCOMPARE(s.takeSteps(kStart + milliseconds(52)), 1);
    QCOMPARE(msAfterStart(s.nextDue()), 60);
    QCOMPARE(s.takeSteps(kStart + milliseconds(60)), 1);
    QCOMPARE(msAfterStart(s.nextDue()), 80);
}

void TestStepSchedule::stallGivesOneTickNotABurst()
{
    StepSchedule s = keepingTime(kStart, milliseconds(20));
    QCOMPARE(s.takeSteps(kStart + milliseconds(20)), 1);
    // Taken up 110 ms after its deadline: the steps of 40, 60, ... 120 ms in
    // one tick, and the next tick waits for 140 ms.
    QCOMPARE(s.takeSteps(kStart + milliseconds(130)), 5);
    QCOMPARE(msAfterStart(s.nextDue()), 140);
    QCOMPARE(s.takeSteps(kStart + milliseconds(140)), 1);
}

void TestStepSchedule::newInterval_data()
{
    QTest::addColumn<int>("ticksBefore"); // 20 ms ticks taken on time before the change
    QTest::addColumn<int>("changeAtMs");  // after start
    QTest::addColumn<int>("newMs");
    QTest::addColumn<int>("nextAtMs"); // the first deadline after the change
    QTest::addColumn<int>("thenAtMs"); // and the one after it

    // From the current step: the tick at 40 ms, then 40 + the new interval.
    QTest::newRow("shorter, still ahead") << 2 << 45 << 10 << 50 << 60;
    QTest::newRow("longer") << 2 << 45 << 50 << 90 << 140;
    // The next step's moment has passed at the change: at once, then from there.
    QTest::newRow("shorter, already passed") << 2 << 55 << 10 << 55 << 65;
    // No tick yet: the current step is the start.
    QTest::newRow("before the first tick") << 0 << 15 << 5 << 15 << 20;
    QTest::newRow("before the first tick, longer") << 0 << 15 << 50 << 50 << 100;
}

void TestStepSchedule::newInterval()
{
    QFETCH(int, ticksBefore);
    QFETCH(int, changeAtMs);
    QFETCH(int, newMs);
    QFETCH(int, nextAtMs);
    QFETCH(int, thenAtMs);

    StepSchedule s = keepingTime(kStart, milliseconds(20));
    for (int i = 1; i <= ticksBefore; ++i)
        QCOMPARE(s.takeSteps(kStart + milliseconds(20 * i)), 1);
    s.setInterval(milliseconds(newMs), kStart + milliseconds(changeAtMs), true);
    QCOMPARE(msAfterStart(s.nextDue()), nextAtMs);
    QCOMPARE(s.takeSteps(s.nextDue()), 1);
    QCOMPARE(msAfterStart(s.nextDue()), thenAtMs);
}

QTEST_APPLESS_MAIN(TestStepSchedule)
#include "tst_step_schedule.moc"
