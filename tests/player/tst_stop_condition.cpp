// SPDX-License-Identifier: GPL-3.0-or-later
// When a show ends: the texts of --for and --until, the next HH:MM across
// midnight, and the steps of one loop.
#include "pattern.h"
#include "row_store.h"
#include "stop_condition.h"

#include <QtTest>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// These checks cover how a show's end is worked out, one layer at a time: text to a duration or a
// clock time, a clock time to a wait, a pattern to its steps per loop, and last a whole condition
// to a step limit or an end time. The tables feed the slot of the same name, one run per row.
// Nothing sleeps or asks the real clock, since the current time is passed in wherever it matters,
// so results are compared exactly.
class TestStopCondition : public QObject
{
    Q_OBJECT
private slots:
    void durations_data();
    void durations();
    void clockTimes_data();
    void clockTimes();
    void untilAcrossMidnight_data();
    void untilAcrossMidnight();
    void untilCountsACalendarDayOverAClockChange();
    void stepsPerLoop_data();
    void stepsPerLoop();
    void limitsFromTheCondition();
};

void TestStopCondition::durations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms"); // -1: refused
    QTest::newRow("bare seconds") << "90" << 90'000LL;
    QTest::newRow("seconds") << "90s" << 90'000LL;
    QTest::newRow("minutes") << "15m" << 900'000LL;
    QTest::newRow("hours") << "2h" << 7'200'000LL;
    QTest::newRow("milliseconds") << "500ms" << 500LL;
    QTest::newRow("combined") << "1h30m" << 5'400'000LL;
    // 8784 hours is 366 days of 24 hours, the longest duration accepted here; one hour more is
    // refused.
    QTest::newRow("a year") << "8784h" << 8784LL * 3'600'000;
    QTest::newRow("past a year") << "8785h" << -1LL;
    QTest::newRow("huge count") << "99999999999999999999s" << -1LL;
    // This count still fits a signed 64-bit integer, so reading the digits succeeds and it is the
    // multiplication by 3'600'000 that would overflow. The 20 digits in the row above do not fit
    // 64 bits at all.
    QTest::newRow("count that would overflow") << "9223372036854775807h" << -1LL;
    QTest::newRow("zero") << "0s" << -1LL;
    QTest::newRow("empty") << "" << -1LL;
    QTest::newRow("unit alone") << "h" << -1LL;
    // A number without a unit means seconds when it is the whole text, as in "90", but is refused
    // after another part.
    QTest::newRow("bare number among parts") << "1h30" << -1LL;
    QTest::newRow("unknown unit") << "3d" << -1LL;
    QTest::newRow("negative") << "-5s" << -1LL;
    QTest::newRow("blank inside") << "1h 30m" << -1LL;
    QTest::newRow("fraction") << "1.5h" << -1LL;
}

void TestStopCondition::durations()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    const auto d = rivelta::parseShowDuration(text);
    // -1 can stand for a refusal because zero and negative durations are refused too, so no
    // accepted text yields it.
    QCOMPARE(d ? qint64(d->count()) : -1LL, ms);
}

void TestStopCondition::clockTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time"); // invalid: refused
    QTest::newRow("evening") << "23:00" << QTime(23, 0);
    QTest::newRow("one digit hour") << "7:05" << QTime(7, 5);
    QTest::newRow("midnight") << "00:00" << QTime(0, 0);
    QTest::newRow("24:00") << "24:00" << QTime();
    QTest::newRow("minute 60") << "12:60" << QTime();
    // The hour may have one digit, the minute must have two.
    QTest::newRow("one digit minute") << "12:5" << QTime();
    QTest::newRow("seconds") << "12:00:00" << QTime();
    QTest::newRow("words") << "noon" << QTime();
}

void TestStopCondition::clockTimes()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const auto t = rivelta::parseClockTime(text);
    // A refusal becomes an invalid QTime, which compares equal to the invalid one in the table.
    QCOMPARE(t.value_or(QTime()), time);
}

void TestStopCondition::untilAcrossMidnight_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QTime>("until");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("later today") << QTime(17, 0) << QTime(23, 0) << 6 * 3'600'000LL;
    QTest::newRow("past midnight") << QTime(23, 30) << QTime(1, 0) << 90 * 60'000LL;
    QTest::newRow("at midnight") << QTime(22, 0) << QTime(0, 0) << 2 * 3'600'000LL;
    // The next 23:00 is tomorrow's: 86'400'000 ms less the second already gone, 86'399'000.
    QTest::newRow("passed a second ago") << QTime(23, 0, 1) << QTime(23, 0) << 24 * 3'600'000LL - 1000;
    // A time equal to now counts as a full day away, not as zero, which would end the show at
    // once.
    QTest::newRow("now is tomorrow's") << QTime(23, 0) << QTime(23, 0) << 24 * 3'600'000LL;
    QTest::newRow("in half a second") << QTime(22, 59, 59, 500) << QTime(23, 0) << 500LL;
}

void TestStopCondition::untilAcrossMidnight()
{
    QFETCH(QTime, now);
    QFETCH(QTime, until);
    QFETCH(qint64, ms);
    // UTC has no clock changes, so the expected waits hold whatever zone the test machine is in.
    const QDateTime at(QDate(2026, 12, 31), now, Qt::UTC); // the year's last night too
    QCOMPARE(qint64(rivelta::timeUntil(at, until).count()), ms);
}

void TestStopCondition::untilCountsACalendarDayOverAClockChange()
{
    // Central Europe set its clocks back an hour in the night of 25 October 2026:
    // from 20:00 to the next 19:00 is 24 hours, not 23.
    const QTimeZone zone("Europe/Berlin");
    if (!zone.isValid())
        QSKIP("no time zone data here");
    const QDateTime evening(QDate(2026, 10, 24), QTime(20, 0), zone);
    // 20:00 in summer time is 18:00 UTC, and 19:00 the next day in winter time is 18:00 UTC again,
    // so exactly 24 hours pass.
    QCOMPARE(rivelta::timeUntil(evening, QTime(19, 0)), milliseconds(24h));
}

void TestStopCondition::stepsPerLoop_data()
{
    QTest::addColumn<int>("rows"); // with the mask and the trailing row
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<qint64>("steps");
    // Six rows less the mask and the trailing row leave step rows 1 to 4.
    QTest::newRow("whole pattern") << 6 << 1 << 4 << 4LL;
    QTest::newRow("inside") << 10 << 3 << 5 << 3LL;
    QTest::newRow("stop past the pattern") << 5 << 1 << 9 << 3LL; // the tick clamps it to 3
    QTest::newRow("start past the pattern") << 5 << 9 << 9 << 1LL;
    // The count stays at least 1 even when the range is empty. Zero would make loops times steps
    // come to 0, which is the value for no step limit.
    QTest::newRow("start after stop") << 10 << 5 << 2 << 1LL;
    QTest::newRow("two rows") << 2 << 1 << 1 << 1LL; // the single step row plays
}

void TestStopCondition::stepsPerLoop()
{
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(int, stop);
    rivelta::Pattern pattern;
    rivelta::RowStore store;
    for (int r = 0; r < rows; ++r)
        store.append(QByteArray(32, '1'));
    pattern.replaceRows(std::move(store));
    pattern.setStartRow(start);
    pattern.setStopRow(stop);
    QTEST(qint64(rivelta::stepsPerLoop(pattern)), "steps");
}

void TestStopCondition::limitsFromTheCondition()
{
    using Kind = rivelta::StopCondition::Kind;
    const auto now = rivelta::ClockTime(1000h);
    const QDateTime wall(QDate(2026, 12, 17), QTime(23, 0), Qt::UTC);

    rivelta::StopCondition c;
    auto limits = rivelta::showLimits(c, 4, now, wall);
    // A condition left at its defaults sets neither limit, so the show plays on.
    QVERIFY(limits.steps == 0 && !limits.end);

    c.kind = Kind::Loops;
    c.loops = 3;
    limits = rivelta::showLimits(c, 4, now, wall);
    QCOMPARE(limits.steps, 12);
    QVERIFY(!limits.end);

    // The loop count set above is still 3. Steps going back to 0 shows that the kind alone decides
    // which field is used.
    c.kind = Kind::Duration;
    c.duration = 90s;
    limits = rivelta::showLimits(c, 4, now, wall);
    QCOMPARE(limits.steps, 0);
    QVERIFY(limits.end && *limits.end == now + 90s);

    c.kind = Kind::Until;
    c.until = QTime(0, 30);
    limits = rivelta::showLimits(c, 4, now, wall);
    // The wait is measured on the wall clock, 23:00 to 00:30, and then added to the show's own
    // clock, which has no relation to the time of day.
    QVERIFY(limits.end && *limits.end == now + 90min);
}

QTEST_APPLESS_MAIN(TestStopCondition)
#include "tst_stop_condition.moc"
