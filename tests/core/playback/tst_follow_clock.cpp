// SPDX-License-Identifier: GPL-3.0-or-later
// The engine following a song's clock, on a simulated clock that the test
// moves as a song's position would move: ahead, back (a seek), standing still
// (pause, a stalled device) or reporting nothing yet (a time before 0). The
// row is worked out from the clock every time, so the lights go wherever the
// song goes.
#include "pattern.h"
#include "show_engine.h"
#include "simulated_clock.h"
#include "song_steps.h"

#include "recording_sink.h"

#include <QTest>

#include <cmath>

using namespace rivelta;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

// Step row r carries the digit r % 10 at channel 1, so a frame names its row.
RowStore numberedRows(int n)
{
    RowStore rows;
    rows.append(QByteArray(kChannels, '1'));
    for (int r = 1; r < n; ++r) {
        QByteArray row(kChannels, '0');
        row[0] = char('0' + r % 10);
        rows.append(row);
    }
    return rows;
}

ClockTime atMs(double ms)
{
    return ClockTime(nanoseconds(std::llround(ms * 1e6)));
}

struct Rig
{
    Rig(int rows, int start, int stop, double offsetMs, qint64 stepNs)
    {
        pattern.replaceRows(numberedRows(rows));
        pattern.setStartRow(start);
        pattern.setStopRow(stop);
        engine.setPattern(&pattern);
        engine.followClock({nanoseconds(std::llround(offsetMs * 1e6)), nanoseconds(stepNs)});
    }
    // Plays what the clock says is due, as a driver does after its wait; the
    // row of the frame sent, 0 when none was.
    int playDue()
    {
        const qsizetype before = sink.frames.size();
        for (int guard = 0; guard < 5 && engine.nextDue() <= clock.now(); ++guard) {
            engine.playSteps(engine.takeDueSteps());
            engine.stepReturned();
        }
        const qsizetype sent = sink.frames.size() - before;
        if (sent > 1)
            return -int(sent); // more than one frame in one wake: a fault
        return sent == 1 ? sink.frames.last().row : 0;
    }
    int rowAt(double ms)
    {
        clock.setNow(atMs(ms));
        return playDue();
    }

    SimulatedClock clock{ClockTime(nanoseconds(-1))}; // no position yet
    RecordingSink sink;
    Pattern pattern;
    ShowEngine engine{clock, sink};
};

} // namespace

class TestFollowClock : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheSong_data();
    void rowsFollowTheSong();
    void stepAtTime_data();
    void stepAtTime();
    void stepsChangeAsTheOutputIsHeard_data();
    void stepsChangeAsTheOutputIsHeard();
    void nextDueIsTheNextStepsStart();
    void aReadingFarAheadLeavesNoDeadlineAhead();
    void loopsAndStepsCountFromTheSong();
    void framesCarryTheRowsValues();
    void newTimingWhilePlayingAppliesAtOnce();
    void keepOwnTimeGoesBackToTheInterval();
    void stopSendsNothingMore();
    void dueAtOnceIsNoLaterThanAnEarlierReading_data();
    void dueAtOnceIsNoLaterThanAnEarlierReading();
    void stepsOnAnotherClockAreDueOnTheEnginesOwn();
};

void TestFollowClock::rowsFollowTheSong_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<double>("offsetMs");
    QTest::addColumn<qint64>("stepNs");
    QTest::addColumn<QList<double>>("times"); // song positions in ms, one after another
    QTest::addColumn<QList<int>>("rows");     // the row sent at each, 0: none

    // Before the sink reports (a time before 0) the start row holds; step 1
    // (row 1) begins at the offset.
    QTest::newRow("offset") << 3 << 8 << 1000.0 << qint64(500000000)
                            << QList<double>{-1, 0, 999.999, 1000, 1499, 1500, 2000} << QList<int>{3, 0, 0, 1, 0, 2, 3};
    QTest::newRow("negative offset: the song starts inside a step")
        << 1 << 8 << -250.0 << qint64(100000000) << QList<double>{-1, 0, 49, 50, 150} << QList<int>{1, 3, 0, 4, 5};
    // 128 beats a minute: 468.75 ms, kept exactly; 469 ms steps would play
    // step 383 at minute three instead of 384.
    QTest::newRow("fractional step length")
        << 1 << 10 << 0.0 << qint64(468750000) << QList<double>{0, 468.749, 468.75, 179999.999, 180000}
        << QList<int>{1, 0, 2, 4, 5};
    QTest::newRow("loop wrap") << 3 << 5 << 0.0 << qint64(100000000)
                               << QList<double>{0, 100, 200, 300, 400, 500, 600, 700, 800}
                               << QList<int>{1, 2, 3, 4, 5, 3, 4, 5, 3};
    QTest::newRow("start after stop: the start row alone")
        << 6 << 4 << 0.0 << qint64(100000000) << QList<double>{0, 300, 400, 500, 900} << QList<int>{1, 4, 6, 6, 6};
    QTest::newRow("late: one frame for several steps")
        << 1 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 350, 360, 400} << QList<int>{1, 4, 0, 5};
    QTest::newRow("seek forward") << 1 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 100, 10050, 10100}
                                  << QList<int>{1, 2, 5, 6};
    QTest::newRow("seek back") << 1 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 650, 120, 220}
                               << QList<int>{1, 7, 2, 3};
    QTest::newRow("seek back before the offset holds the start row")
        << 2 << 8 << 500.0 << qint64(100000000) << QList<double>{600, 700, 100, 500} << QList<int>{2, 3, 2, 1};
    QTest::newRow("pause: the clock stands still")
        << 1 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 250, 250, 250, 250, 300}
        << QList<int>{1, 3, 0, 0, 0, 4};
    QTest::newRow("stalled position") << 1 << 8 << 0.0 << qint64(100000000)
                                      << QList<double>{0, 199, 199.5, 199.9, 199.9, 200, 200}
                                      << QList<int>{1, 2, 0, 0, 0, 3, 0};
    QTest::newRow("position jumps back a little inside a step")
        << 1 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 150, 140, 160, 200} << QList<int>{1, 2, 0, 0, 3};
    QTest::newRow("position jumps back over a step's start")
        << 1 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 205, 195, 210} << QList<int>{1, 3, 2, 3};
    QTest::newRow("the position is lost and comes back")
        << 4 << 8 << 0.0 << qint64(100000000) << QList<double>{0, 250, -1, -1, 260} << QList<int>{1, 3, 4, 0, 3};
    QTest::newRow("a nanosecond step") << 1 << 8 << 0.0 << qint64(1) << QList<double>{0, 0.000001, 0.000007}
                                       << QList<int>{1, 2, 8};
}

void TestFollowClock::rowsFollowTheSong()
{
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(double, offsetMs);
    QFETCH(qint64, stepNs);
    QFETCH(QList<double>, times);
    QFETCH(QList<int>, rows);

    Rig rig(12, start, stop, offsetMs, stepNs);
    rig.engine.playFromStart();
    QList<int> sent;
    for (double t : times)
        sent << rig.rowAt(t);
    QCOMPARE(sent, rows);
}

void TestFollowClock::stepAtTime_data()
{
    QTest::addColumn<double>("offsetMs");
    QTest::addColumn<qint64>("stepNs");
    QTest::addColumn<double>("timeMs");
    QTest::addColumn<qint64>("step");
    QTest::newRow("no position") << 0.0 << qint64(500000000) << -0.000001 << qint64(-1);
    QTest::newRow("at the song's start") << 0.0 << qint64(500000000) << 0.0 << qint64(0);
    QTest::newRow("before the offset") << 100.0 << qint64(500000000) << 99.9 << qint64(-1);
    QTest::newRow("one ns before a step") << 100.0 << qint64(500000000) << 599.999999 << qint64(0);
    QTest::newRow("at a step") << 100.0 << qint64(500000000) << 600.0 << qint64(1);
    QTest::newRow("an hour at 128 bpm") << -10000.0 << qint64(468750000) << 3600000.0 << qint64(7701);
}

void TestFollowClock::stepAtTime()
{
    QFETCH(double, offsetMs);
    QFETCH(qint64, stepNs);
    QFETCH(double, timeMs);
    QFETCH(qint64, step);
    const SongSteps steps{nanoseconds(std::llround(offsetMs * 1e6)), nanoseconds(stepNs)};
    QCOMPARE(steps.stepAt(atMs(timeMs)), step);
}

// The pattern's offset says where step 1 falls in the song as heard; an
// output heard later than its device reports (a transmitter) moves every
// step that much later on the device's position, one whose lamps lag the
// sound earlier.
void TestFollowClock::stepsChangeAsTheOutputIsHeard_data()
{
    QTest::addColumn<double>("offsetMs");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QList<double>>("times"); // device positions in ms, one after another
    QTest::addColumn<QList<int>>("rows");     // the row sent at each, 0: none

    // Rows 3..8 loop, 100 ms steps; before step 1 the start row (3) holds.
    QTest::newRow("no delay") << 500.0 << 0 << QList<double>{0, 499.999, 500, 600} << QList<int>{3, 0, 1, 2};
    QTest::newRow("heard 300 ms late") << 500.0 << 300 << QList<double>{0, 500, 799.999, 800, 900}
                                       << QList<int>{3, 0, 0, 1, 2};
    QTest::newRow("lamps 200 ms slower than the sound")
        << 500.0 << -200 << QList<double>{0, 299.999, 300, 400} << QList<int>{3, 0, 1, 2};
    QTest::newRow("a negative offset made positive")
        << -250.0 << 300 << QList<double>{0, 49.999, 50, 150} << QList<int>{3, 0, 1, 2};
    QTest::newRow("a fractional offset") << 0.25 << 1000 << QList<double>{1000.249999, 1000.25} << QList<int>{3, 1};
    // The lowest of both: step 121 at the song's start (1..8, then 3..8).
    QTest::newRow("the lowest offset and delay") << -10000.0 << -2000 << QList<double>{0, 100} << QList<int>{7, 8};
    QTest::newRow("the highest offset and delay")
        << 10000.0 << 10000 << QList<double>{19999.999, 20000, 20100} << QList<int>{3, 1, 2};
}

void TestFollowClock::stepsChangeAsTheOutputIsHeard()
{
    QFETCH(double, offsetMs);
    QFETCH(int, delayMs);
    QFETCH(QList<double>, times);
    QFETCH(QList<int>, rows);

    Rig rig(12, 3, 8, 0.0, 100000000);
    const SongSteps heard{nanoseconds(std::llround(offsetMs * 1e6)), milliseconds(100)};
    rig.engine.followClock(heard.onOutput(milliseconds(delayMs)));
    rig.engine.playFromStart();
    QList<int> sent;
    for (double t : times)
        sent << rig.rowAt(t);
    QCOMPARE(sent, rows);
}

void TestFollowClock::nextDueIsTheNextStepsStart()
{
    Rig rig(12, 1, 8, 1000.0, 468750000);
    QCOMPARE(rig.engine.nextDue(), ClockTime::max()); // not playing
    rig.engine.play();
    QVERIFY(rig.engine.nextDue() <= rig.clock.now()); // the start row is due at once
    QCOMPARE(rig.playDue(), 1);
    QCOMPARE(rig.engine.nextDue(), atMs(1000)); // step 1 at the offset
    rig.clock.setNow(atMs(0));
    QCOMPARE(rig.engine.nextDue(), atMs(1000));
    QCOMPARE(rig.rowAt(1000), 1);
    QCOMPARE(rig.engine.nextDue(), atMs(1468.75));
    QCOMPARE(rig.rowAt(1500), 2);
    QCOMPARE(rig.engine.nextDue(), atMs(1937.5));
    // A seek back makes the step due at once, with the start of the step the
    // song is in (never later than now).
    rig.clock.setNow(atMs(1100));
    QVERIFY(rig.engine.nextDue() <= atMs(1100));
}

void TestFollowClock::aReadingFarAheadLeavesNoDeadlineAhead()
{
    // A song clock may give one reading far ahead (a device's report gone
    // wrong) and then read right again. What is due must stay due for every
    // later reading: a deadline at the far step's start would hold the
    // driver's wait, and the lamps, until the song got there.
    Rig rig(12, 1, 8, 0.0, 100000000);
    rig.engine.play();
    QCOMPARE(rig.rowAt(250), 3);
    rig.clock.setNow(atMs(60250)); // one reading 60 s ahead, asked by the driver
    const ClockTime due = rig.engine.nextDue();
    rig.clock.setNow(atMs(260)); // the song where it really is
    QVERIFY(due <= rig.clock.now());
    QCOMPARE(rig.rowAt(350), 4);
}

void TestFollowClock::loopsAndStepsCountFromTheSong()
{
    Rig rig(12, 2, 4, 0.0, 100000000);
    rig.engine.play();
    rig.playDue();
    QCOMPARE(rig.engine.transport().stepsPlayed(), 0);
    QCOMPARE(rig.engine.transport().loop(), 1);
    rig.rowAt(350); // step 3: rows 1, 2, 3, 4 -> row 4, still the first pass
    QCOMPARE(rig.engine.transport().playPosition(), 4);
    QCOMPARE(rig.engine.transport().stepsPlayed(), 4);
    QCOMPARE(rig.engine.transport().loop(), 1);
    rig.rowAt(450); // back to the start row: the second pass
    QCOMPARE(rig.engine.transport().playPosition(), 2);
    QCOMPARE(rig.engine.transport().loop(), 2);
    rig.rowAt(1050); // step 10: 1 2 3 4 | 2 3 4 | 2 3 4 | 2
    QCOMPARE(rig.engine.transport().playPosition(), 2);
    QCOMPARE(rig.engine.transport().stepsPlayed(), 11);
    QCOMPARE(rig.engine.transport().loop(), 4);
    rig.rowAt(150); // a seek back counts afresh
    QCOMPARE(rig.engine.transport().stepsPlayed(), 2);
    QCOMPARE(rig.engine.transport().loop(), 1);
}

void TestFollowClock::framesCarryTheRowsValues()
{
    Rig rig(12, 1, 8, 0.0, 100000000);
    rig.engine.play();
    rig.rowAt(0);
    rig.rowAt(520);
    const OutputFrame &f = rig.sink.frames.last();
    QCOMPARE(f.row, 6);
    QCOMPARE(f.values[0], 6);
    QCOMPARE(f.values[1], 0);
}

void TestFollowClock::newTimingWhilePlayingAppliesAtOnce()
{
    Rig rig(12, 1, 8, 0.0, 100000000);
    rig.engine.play();
    QCOMPARE(rig.rowAt(250), 3);
    rig.engine.followClock({milliseconds(0), milliseconds(50)});
    QVERIFY(rig.engine.followsClock());
    QCOMPARE(rig.playDue(), 6); // step 5 of 50 ms steps, without the clock moving
    rig.engine.followClock({milliseconds(200), milliseconds(50)});
    QCOMPARE(rig.playDue(), 2);
}

void TestFollowClock::keepOwnTimeGoesBackToTheInterval()
{
    Rig rig(12, 1, 8, 0.0, 100000000);
    rig.engine.setInterval(milliseconds(300));
    rig.engine.setKeepTime(true);
    rig.engine.play();
    QCOMPARE(rig.rowAt(250), 3);
    rig.engine.keepOwnTime();
    QVERIFY(!rig.engine.followsClock());
    QCOMPARE(rig.engine.nextDue(), atMs(550)); // one interval from now
    QCOMPARE(rig.rowAt(549), 0);
    QCOMPARE(rig.rowAt(550), 4); // on from the row the song left
}

void TestFollowClock::stopSendsNothingMore()
{
    Rig rig(12, 1, 8, 0.0, 100000000);
    rig.engine.play();
    QCOMPARE(rig.rowAt(250), 3);
    rig.engine.stop();
    QCOMPARE(rig.engine.nextDue(), ClockTime::max());
    QCOMPARE(rig.rowAt(900), 0);
    // Play again: the step the song is in goes out at once.
    rig.engine.play();
    QCOMPARE(rig.playDue(), 2); // step 9: rows 1..8, then 1, 2
}

namespace {

// A song's clock moves on between two readings: this one by a microsecond
// at every reading.
class MovingClock final : public Clock
{
public:
    explicit MovingClock(ClockTime start) : m_now(start) {}
    ClockTime now() const override { return m_now += std::chrono::microseconds(1); }
    bool waitUntil(ClockTime) override { return true; }
    void wake() override {}

private:
    mutable ClockTime m_now;
};

} // namespace

void TestFollowClock::dueAtOnceIsNoLaterThanAnEarlierReading_data()
{
    QTest::addColumn<double>("startMs");
    QTest::newRow("before the first step") << 1.0;
    QTest::newRow("no position yet") << -0.002;
    QTest::newRow("inside a step") << 1250.0;
}

void TestFollowClock::dueAtOnceIsNoLaterThanAnEarlierReading()
{
    // A driver reads the time, then asks what is due: what is due at once
    // must not lie after its reading, or it waits for ever.
    QFETCH(double, startMs);
    MovingClock clock(atMs(startMs));
    RecordingSink sink;
    Pattern pattern;
    pattern.replaceRows(numberedRows(12));
    ShowEngine engine(clock, sink);
    engine.setPattern(&pattern);
    engine.followClock({milliseconds(500), milliseconds(500)});
    engine.playFromStart();
    const ClockTime now = clock.now();
    QVERIFY(now >= engine.nextDue());
    engine.playSteps(engine.takeDueSteps());
    QCOMPARE(sink.frames.size(), 1);
}

void TestFollowClock::stepsOnAnotherClockAreDueOnTheEnginesOwn()
{
    // A show file's engine waits on the machine's clock while an item's
    // lights follow its song: the song's time picks the step, the machine's
    // time says when to look again.
    SimulatedClock machine(ClockTime(std::chrono::seconds(5000)));
    SimulatedClock song(ClockTime(nanoseconds(-1))); // no position yet
    RecordingSink sink;
    Pattern pattern;
    pattern.replaceRows(numberedRows(12));
    pattern.setStopRow(10);
    pattern.setStartRow(3);
    ShowEngine engine(machine, sink);
    engine.setPattern(&pattern);
    engine.followClock({milliseconds(0), milliseconds(500)}, song);
    engine.playFromStart();
    auto playDue = [&] {
        QVERIFY(engine.nextDue() <= machine.now());
        engine.playSteps(engine.takeDueSteps());
        engine.stepReturned();
    };

    playDue(); // the start row while the song has no position
    QCOMPARE(sink.frames.last().row, 3);
    QCOMPARE(engine.nextDue(), machine.now() + ShowEngine::kFollowRecheck);
    machine.advance(milliseconds(700)); // the machine's time alone moves no step
    QCOMPARE(engine.nextDue(), machine.now() + ShowEngine::kFollowRecheck);
    QCOMPARE(engine.takeDueSteps(), 0);

    song.setNow(atMs(120));
    playDue();
    QCOMPARE(sink.frames.last().row, 1);
    QCOMPARE(engine.nextDue(), machine.now() + milliseconds(380)); // the song's next step, carried over
    // A song that stood still while the machine's clock moved on (paused,
    // stalled, ended) is looked at again soon, not waited for in a spin.
    machine.advance(milliseconds(380));
    QCOMPARE(engine.nextDue(), machine.now() + ShowEngine::kFollowRecheck);
    song.setNow(atMs(130));
    QCOMPARE(engine.nextDue(), machine.now() + milliseconds(370));
    song.setNow(atMs(1600));
    playDue(); // a late look plays the step the song reached, once
    QCOMPARE(sink.frames.size(), 3);
    QCOMPARE(sink.frames.last().row, 4);
    QCOMPARE(engine.transport().stepsPlayed(), 4);

    // Back on the machine's clock: the song's time is no longer read.
    engine.setInterval(milliseconds(100));
    engine.keepOwnTime();
    QCOMPARE(engine.nextDue(), machine.now() + milliseconds(100));
    song.setNow(atMs(9000));
    QCOMPARE(engine.nextDue(), machine.now() + milliseconds(100));
}

QTEST_GUILESS_MAIN(TestFollowClock)
#include "tst_follow_clock.moc"
