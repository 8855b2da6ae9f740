// SPDX-License-Identifier: GPL-3.0-or-later
// The playback engine on a simulated clock with a recording sink: which rows
// play, what each frame holds, when steps fall due in both modes, and how
// play, stop and a new interval move the schedule. No real time passes.
#include "error.h"
#include "output_frame.h"
#include "pattern.h"
#include "show_engine.h"
#include "simulated_clock.h"
#include "speed_interval.h"

#include "recording_sink.h"

#include <QSignalSpy>
#include <QTest>

using namespace rivelta;
using std::chrono::milliseconds;

namespace {

RowStore makeRows(int n, const QList<QByteArray> &steps = {}, QByteArray mask = {})
{
    RowStore rows;
    rows.append(mask.isEmpty() ? QByteArray(kChannels, '1') : mask);
    for (int r = 1; r < n; ++r)
        rows.append(r - 1 < steps.size() ? steps[r - 1] : QByteArray(kChannels, '0'));
    return rows;
}

// Step row r carries the digit r % 10 at channel 1, so a frame names its row.
RowStore numberedRows(int n)
{
    QList<QByteArray> steps;
    for (int r = 1; r < n; ++r) {
        QByteArray row(kChannels, '0');
        row[0] = char('0' + r % 10);
        steps << row;
    }
    return makeRows(n, steps);
}

// An engine, its clock, its sink and its pattern.
struct Rig
{
    Rig() { engine.setPattern(&pattern); }
    // Moves the clock to the next deadline and plays what came due there,
    // as a driver does; returns the steps played.
    int64_t tickAtNextDue(ClockDuration late = {})
    {
        clock.setNow(engine.nextDue() + late);
        const int64_t steps = engine.takeDueSteps();
        engine.playSteps(steps);
        engine.stepReturned();
        return steps;
    }
    qint64 msToNextDue() const
    {
        return std::chrono::duration_cast<milliseconds>(engine.nextDue() - clock.now()).count();
    }

    SimulatedClock clock;
    RecordingSink sink;
    Pattern pattern;
    ShowEngine engine{clock, sink};
};

} // namespace

class TestShowEngine : public QObject
{
    Q_OBJECT
private slots:
    void speedToInterval_data();
    void speedToInterval();
    void rowsPlayed_data();
    void rowsPlayed();
    void stepsInOneTick_data();
    void stepsInOneTick();
    void clamping_data();
    void clamping();
    void frameValues_data();
    void frameValues();
    void longRowsAndPositionPastRows();
    void noPatternSendsNothing();
    void sinkFailureLeavesPlaySteps();
    void darkFrame();
    void loops_data();
    void loops();

    void stoppedHasNoDeadline();
    void designedWaitBeginsAfterTickReturned();
    void playWhilePlayingKeepsWait();
    void newInterval_data();
    void newInterval();
    void keepTimeLateTickCarriesSteps();
    void keepTimeHourWithLateWakeUps();
    void switchingModeKeepsNextMoment();
    void playFromStartPlaysStartRowAtOnce();
    void playFromStartAtAnchorsTheSteps();
    void shiftMovesTheStepsToCome();
    void changesWakeTheClock();
};

void TestShowEngine::speedToInterval_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<uint>("interval");
    QTest::newRow("slowest") << 0 << 801u;
    QTest::newRow("designed") << 700 << 101u;
    QTest::newRow("fastest") << 800 << 1u;
}

void TestShowEngine::speedToInterval()
{
    QFETCH(int, speed);
    QFETCH(uint, interval);
    QCOMPARE(intervalForSpeed(speed), interval);
}

void TestShowEngine::rowsPlayed_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("played");

    QTest::newRow("loop 2..4") << 10 << 2 << 4 << 1 << QList<int>{2, 3, 4, 2, 3, 4, 2};
    QTest::newRow("start after stop") << 10 << 3 << 2 << 1 << QList<int>{2, 3, 3, 3};
    QTest::newRow("default pattern") << 2 << 1 << 1 << 1 << QList<int>{1, 1, 1};
    QTest::newRow("after New") << 10 << 1 << 5 << 0 << QList<int>{1, 2, 3};
    QTest::newRow("stop past trailing row") << 5 << 1 << 9 << 1 << QList<int>{2, 3, 1, 2, 3, 1};
}

void TestShowEngine::rowsPlayed()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, position);
    QFETCH(QList<int>, played);

    Rig rig;
    rig.pattern.replaceRows(numberedRows(rowCount));
    rig.pattern.setStartRow(start);
    rig.pattern.setStopRow(stop);
    rig.engine.transport().setPlayPosition(position);
    for (int row : played) {
        rig.engine.playSteps(1);
        QCOMPARE(rig.engine.transport().playPosition(), row);
        const QList<OutputFrame> frames = std::exchange(rig.sink.frames, {});
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().row, row);
        QCOMPARE(int(frames.first().value(1)), row % 10);
    }
}

void TestShowEngine::stepsInOneTick_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("steps");

    QTest::newRow("one step") << 10 << 2 << 4 << 1 << 1;
    QTest::newRow("up to the stop row") << 10 << 2 << 6 << 1 << 5;
    QTest::newRow("past the stop row") << 10 << 2 << 6 << 1 << 6;
    QTest::newRow("many loops") << 10 << 2 << 6 << 3 << 99991;
    QTest::newRow("below the start row") << 20 << 8 << 12 << 1 << 14;
    QTest::newRow("start after stop") << 10 << 3 << 2 << 1 << 7;
    QTest::newRow("single row loop") << 10 << 4 << 4 << 1 << 1000;
    QTest::newRow("default pattern") << 2 << 1 << 1 << 1 << 17;
    QTest::newRow("stop clamped by the first step") << 5 << 1 << 9 << 1 << 8;
    QTest::newRow("after New") << 10 << 1 << 5 << 0 << 12;
}

// A tick carrying n steps lands where n single ticks land, with the same
// clamping and loop count, and sends that row once.
void TestShowEngine::stepsInOneTick()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, position);
    QFETCH(int, steps);

    Rig one, many;
    for (Rig *rig : {&one, &many}) {
        rig->pattern.replaceRows(numberedRows(rowCount));
        rig->pattern.setStartRow(start);
        rig->pattern.setStopRow(stop);
        rig->pattern.setModified(false);
        rig->engine.transport().setPlayPosition(position);
    }
    for (int i = 0; i < steps; ++i)
        one.engine.playSteps(1);
    many.engine.playSteps(steps);

    const Transport &a = one.engine.transport();
    const Transport &b = many.engine.transport();
    QCOMPARE(b.playPosition(), a.playPosition());
    QCOMPARE(b.loop(), a.loop());
    QCOMPARE(b.stepsPlayed(), int64_t(steps));
    QCOMPARE(many.pattern.startRow(), one.pattern.startRow());
    QCOMPARE(many.pattern.stopRow(), one.pattern.stopRow());
    QCOMPARE(many.pattern.modified(), one.pattern.modified());
    QCOMPARE(many.sink.rows(), QList<int>{b.playPosition()});
}

void TestShowEngine::clamping_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("typedStart");
    QTest::addColumn<int>("typedStop");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<bool>("modified");

    QTest::newRow("in range") << 10 << 2 << 5 << 2 << 5 << false;
    QTest::newRow("default pattern") << 2 << 1 << 1 << 1 << 1 << false;
    QTest::newRow("stop 9 of five rows") << 5 << 1 << 9 << 1 << 3 << true;
    QTest::newRow("start past the rows") << 5 << 7 << 2 << 3 << 2 << true;
    QTest::newRow("start 0, stop 0") << 10 << 0 << 0 << 1 << 1 << true;
    QTest::newRow("negative stop") << 10 << 1 << -4 << 1 << 1 << true;
}

// The first step brings typed rows into the pattern, as the pattern's own
// setters do, so the views hear of it and the file is marked modified.
void TestShowEngine::clamping()
{
    QFETCH(int, rowCount);
    QFETCH(int, typedStart);
    QFETCH(int, typedStop);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(bool, modified);

    Rig rig;
    rig.pattern.replaceRows(makeRows(rowCount));
    rig.pattern.setStartRowTyped(typedStart);
    rig.pattern.setStopRowTyped(typedStop);
    rig.pattern.setModified(false);
    QSignalSpy stopShown(&rig.pattern, &Pattern::stopRowChanged);

    rig.engine.playSteps(1);
    QCOMPARE(rig.pattern.startRow(), start);
    QCOMPARE(rig.pattern.stopRow(), stop);
    QCOMPARE(rig.pattern.modified(), modified);
    QCOMPARE(stopShown.isEmpty(), stop == typedStop);
    const int position = rig.engine.transport().playPosition();
    QVERIFY(position >= 1 && position <= std::max(1, rowCount - 2));
}

void TestShowEngine::frameValues_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("value");

    const QByteArray on(32, '1');
    auto with = [](QByteArray row, int c, char ch) {
        row[c - 1] = ch;
        return row;
    };
    const QByteArray zeros(32, '0');

    QTest::newRow("enabled 1") << on << with(zeros, 3, '1') << 3 << 1;
    QTest::newRow("enabled 5") << on << with(zeros, 3, '5') << 3 << 5;
    QTest::newRow("enabled 9") << on << with(zeros, 32, '9') << 32 << 9;
    QTest::newRow("disabled 1") << with(on, 3, '0') << with(zeros, 3, '1') << 3 << 0;
    QTest::newRow("mask not 0 or 1") << with(on, 3, 'x') << with(zeros, 3, '1') << 3 << 0;
    QTest::newRow("not a digit") << on << with(zeros, 3, 'A') << 3 << 0;
    QTest::newRow("blank") << on << with(zeros, 3, ' ') << 3 << 0;
    QTest::newRow("high byte") << on << with(zeros, 3, char(0xB9)) << 3 << 0;
}

void TestShowEngine::frameValues()
{
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, step);
    QFETCH(int, channel);
    QFETCH(int, value);

    Pattern p;
    p.replaceRows(makeRows(3, {step}, mask));
    const OutputFrame frame = frameOfRow(p, 1);
    QCOMPARE(frame.row, 1);
    for (int c = 1; c <= kMaxPluginChannels; ++c)
        QCOMPARE(int(frame.value(c)), c == channel ? value : 0);
}

void TestShowEngine::longRowsAndPositionPastRows()
{
    // Rows longer than 32 (from a file) are read to their end; a position
    // left over from a longer pattern goes back to the start row.
    Rig rig;
    QByteArray step(36, '0');
    step[33] = '7'; // channel 34
    rig.pattern.replaceRows(makeRows(3, {step}, QByteArray(36, '1')));
    QCOMPARE(int(frameOfRow(rig.pattern, 8).value(34)), 0); // no row 8: every channel off
    rig.engine.transport().setPlayPosition(8);
    rig.engine.playSteps(1);
    QCOMPARE(rig.engine.transport().playPosition(), 1);
    const OutputFrame &sent = rig.sink.frames.last();
    QCOMPARE(int(sent.value(34)), 7);
    QCOMPARE(int(sent.value(37)), 0);
    QCOMPARE(rig.engine.lastFrame(), sent);
}

void TestShowEngine::noPatternSendsNothing()
{
    SimulatedClock clock;
    RecordingSink sink;
    ShowEngine engine(clock, sink);
    engine.playSteps(3);
    QVERIFY(sink.frames.isEmpty());
}

void TestShowEngine::sinkFailureLeavesPlaySteps()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(5));
    rig.pattern.setStopRow(3);
    rig.sink.failNext = true;
    QVERIFY_THROWS_EXCEPTION(Error, rig.engine.playSteps(1));
    rig.engine.playSteps(1); // the next step goes out again
    QCOMPARE(rig.sink.rows(), QList<int>{3});
}

void TestShowEngine::darkFrame()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(5));
    rig.pattern.setStopRow(3);
    rig.engine.playSteps(1);
    const int position = rig.engine.transport().playPosition();
    rig.engine.sendDark();
    QCOMPARE(rig.sink.frames.last(), OutputFrame{});
    QCOMPARE(rig.engine.lastFrame(), OutputFrame{});
    QCOMPARE(rig.engine.transport().playPosition(), position);
}

void TestShowEngine::loops_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("loop");

    // From the start row (position start - 1), a pass is stop - start + 1 steps.
    QTest::newRow("first pass") << 2 << 4 << 3 << 1;
    QTest::newRow("second pass begins") << 2 << 4 << 4 << 2;
    QTest::newRow("many passes") << 2 << 4 << 3001 << 1001;
    QTest::newRow("one row") << 5 << 5 << 7 << 7;
}

void TestShowEngine::loops()
{
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, steps);
    QFETCH(int, loop);

    Rig one, many;
    for (Rig *rig : {&one, &many}) {
        rig->pattern.replaceRows(numberedRows(12));
        rig->pattern.setStartRow(start);
        rig->pattern.setStopRow(stop);
        rig->engine.transport().setPlayPosition(start - 1);
    }
    for (int i = 0; i < steps; ++i)
        one.engine.playSteps(1);
    many.engine.playSteps(steps);
    QCOMPARE(one.engine.transport().loop(), int64_t(loop));
    QCOMPARE(many.engine.transport().loop(), int64_t(loop));
}

void TestShowEngine::stoppedHasNoDeadline()
{
    Rig rig;
    QVERIFY(!rig.engine.playing());
    QCOMPARE(rig.engine.nextDue(), ClockTime::max());
    rig.engine.setInterval(milliseconds(5)); // stored only
    QCOMPARE(rig.engine.nextDue(), ClockTime::max());
    rig.clock.advance(milliseconds(100));
    rig.engine.play();
    QCOMPARE(rig.msToNextDue(), 5); // one interval after play
}

void TestShowEngine::designedWaitBeginsAfterTickReturned()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(6));
    rig.engine.setInterval(milliseconds(20));
    rig.engine.play();
    rig.clock.setNow(rig.engine.nextDue() + milliseconds(7)); // taken up late
    QCOMPARE(rig.engine.takeDueSteps(), int64_t(1));          // one step a tick
    rig.engine.playSteps(1);
    rig.clock.advance(milliseconds(30)); // the tick itself took 30 ms
    rig.engine.stepReturned();
    QCOMPARE(rig.msToNextDue(), 20);
}

void TestShowEngine::playWhilePlayingKeepsWait()
{
    Rig rig;
    rig.engine.setInterval(milliseconds(2500));
    rig.engine.play();
    const uint64_t run = rig.engine.run();
    rig.clock.advance(milliseconds(500));
    rig.engine.play();
    QCOMPARE(rig.msToNextDue(), 2000);
    QCOMPARE(rig.engine.run(), run);
    rig.engine.stop();
    rig.engine.play();
    QCOMPARE(rig.msToNextDue(), 2500);
    QVERIFY(rig.engine.run() != run); // a tick of the old run is stale
}

void TestShowEngine::newInterval_data()
{
    QTest::addColumn<bool>("keepTime");
    QTest::addColumn<int>("oldMs");
    QTest::addColumn<int>("newMs");
    QTest::addColumn<int>("changeAtMs"); // after play
    QTest::addColumn<int>("nextDueMs");  // after play

    // Designed: a fresh wait of the new interval from the change.
    QTest::newRow("designed") << false << 2000 << 1800 << 800 << 2600;
    QTest::newRow("designed, same interval") << false << 2500 << 2500 << 500 << 2500;
    // Keep time: one new interval after the current step (play), or at once
    // when that has passed.
    QTest::newRow("keep time") << true << 4000 << 3000 << 1500 << 3000;
    QTest::newRow("keep time, passed") << true << 4000 << 1000 << 1500 << 1500;
}

void TestShowEngine::newInterval()
{
    QFETCH(bool, keepTime);
    QFETCH(int, oldMs);
    QFETCH(int, newMs);
    QFETCH(int, changeAtMs);
    QFETCH(int, nextDueMs);

    Rig rig;
    rig.engine.setKeepTime(keepTime);
    rig.engine.setInterval(milliseconds(oldMs));
    const ClockTime play = rig.clock.now();
    rig.engine.play();
    rig.clock.advance(milliseconds(changeAtMs));
    rig.engine.setInterval(milliseconds(newMs));
    QCOMPARE(rig.engine.interval(), ClockDuration(milliseconds(newMs)));
    QCOMPARE(std::chrono::duration_cast<milliseconds>(rig.engine.nextDue() - play).count(), qint64(nextDueMs));
}

void TestShowEngine::keepTimeLateTickCarriesSteps()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(12));
    rig.pattern.setStopRow(10);
    rig.engine.setKeepTime(true);
    rig.engine.setInterval(milliseconds(20));
    const ClockTime play = rig.clock.now();
    rig.engine.play();
    QCOMPARE(rig.tickAtNextDue(), int64_t(1));
    QCOMPARE(rig.tickAtNextDue(milliseconds(45)), int64_t(3)); // late by two steps and a bit
    // The next deadline is the next step's own, not a burst of catch-up ticks.
    QCOMPARE(rig.engine.nextDue(), play + 5 * milliseconds(20));
    QCOMPARE(rig.tickAtNextDue(), int64_t(1));
    QCOMPARE(rig.engine.transport().stepsPlayed(), int64_t(5));
    QCOMPARE(rig.sink.rows(), (QList<int>{2, 5, 6}));
}

// A simulated hour at 50 ms a step, every tick taken up late by up to two
// intervals: the steps played always match the intervals passed.
void TestShowEngine::keepTimeHourWithLateWakeUps()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(20));
    rig.pattern.setStopRow(18);
    rig.engine.setKeepTime(true);
    rig.engine.setInterval(milliseconds(50));
    const ClockTime play = rig.clock.now();
    rig.engine.play();
    int n = 0;
    while (rig.clock.now() - play < std::chrono::hours(1)) {
        rig.tickAtNextDue(std::chrono::microseconds((n++ * 7919) % 100000));
        QCOMPARE(rig.engine.transport().stepsPlayed(), int64_t((rig.clock.now() - play) / milliseconds(50)));
    }
    QVERIFY(n < 72000); // the late ticks carried steps
}

void TestShowEngine::switchingModeKeepsNextMoment()
{
    Rig rig;
    rig.engine.setInterval(milliseconds(2500));
    rig.engine.play();
    rig.clock.advance(milliseconds(500));
    rig.engine.setKeepTime(true);
    QCOMPARE(rig.msToNextDue(), 2000);
    rig.clock.advance(milliseconds(500));
    rig.engine.setKeepTime(false);
    QCOMPARE(rig.msToNextDue(), 1500);
}

void TestShowEngine::playFromStartPlaysStartRowAtOnce()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(10));
    rig.pattern.setStartRow(4);
    rig.pattern.setStopRow(6);
    rig.engine.setKeepTime(true);
    rig.engine.setInterval(milliseconds(100));
    rig.engine.playFromStart();
    QCOMPARE(rig.msToNextDue(), 0);
    rig.tickAtNextDue();
    rig.tickAtNextDue();
    QCOMPARE(rig.sink.rows(), (QList<int>{4, 5}));
    QCOMPARE(rig.engine.transport().loop(), int64_t(1));
}

void TestShowEngine::playFromStartAtAnchorsTheSteps()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(10));
    rig.pattern.setStartRow(1);
    rig.pattern.setStopRow(8);
    rig.engine.setKeepTime(true);
    rig.engine.setInterval(milliseconds(100));
    rig.clock.setNow(ClockTime(std::chrono::seconds(10)));
    // The first step falls due at the given moment, not at the call.
    rig.engine.playFromStartAt(rig.clock.now() + milliseconds(250));
    QCOMPARE(rig.msToNextDue(), 250);
    rig.tickAtNextDue(milliseconds(3));
    QCOMPARE(rig.msToNextDue(), 97);
    // Given a moment gone by, the steps due by now play at once, as one.
    rig.engine.playFromStartAt(rig.clock.now() - milliseconds(350));
    QCOMPARE(rig.engine.takeDueSteps(), int64_t(4));
    rig.engine.playSteps(4);
    QCOMPARE(rig.sink.rows(), (QList<int>{1, 4}));
    QCOMPARE(rig.msToNextDue(), 50);
}

void TestShowEngine::shiftMovesTheStepsToCome()
{
    Rig rig;
    rig.pattern.replaceRows(numberedRows(10));
    rig.pattern.setStopRow(8);
    rig.engine.setKeepTime(true);
    rig.engine.setInterval(milliseconds(100));
    rig.engine.playFromStart();
    rig.tickAtNextDue();
    rig.engine.shiftSchedule(milliseconds(40));
    QCOMPARE(rig.msToNextDue(), 140);
    // Moved back by more than an interval, the steps in between come as one.
    rig.engine.shiftSchedule(milliseconds(-440));
    QCOMPARE(rig.msToNextDue(), -300);
    QCOMPARE(rig.engine.takeDueSteps(), int64_t(4));
    QCOMPARE(rig.msToNextDue(), 100);
}

void TestShowEngine::changesWakeTheClock()
{
    // A driver waiting on the clock hears of every change of the schedule:
    // each one ends the next wait at once.
    Rig rig;
    const std::function<void()> changes[] = {
        [&] { rig.engine.play(); },
        [&] { rig.engine.setInterval(milliseconds(7)); },
        [&] { rig.engine.setKeepTime(true); },
        [&] { rig.engine.shiftSchedule(milliseconds(5)); },
        [&] { rig.engine.stop(); },
    };
    for (const auto &change : changes) {
        change();
        QVERIFY(!rig.clock.waitUntil(rig.clock.now() + std::chrono::hours(1)));
    }
}

QTEST_GUILESS_MAIN(TestShowEngine)
#include "tst_show_engine.moc"
