// SPDX-License-Identifier: GPL-3.0-or-later
// Which slot plays at a moment, and the slots after it: days, date ranges,
// midnight, priorities, sunrise and sunset at the site, and the days the
// clock changes, each in a time zone the test sets.
#include "schedule.h"
#include "show_reader.h"
#include "sun_times.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace rivelta;

namespace {

// Sets TZ for the test's lifetime; the time functions read it at once.
class TimeZone
{
public:
    // Both members are read before the body overwrites TZ. Build this before any local time is
    // worked out in a test, since at(), shown() and localMoment() all depend on the zone in force.
    explicit TimeZone(const QByteArray &zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Puts the environment back even when a failed check returns early from the test, so one row's
    // zone does not leak into the next.
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    // qgetenv() gives an empty array for a variable that is unset as well as for one set to
    // nothing. This flag keeps the two apart, so that the destructor can unset TZ where it was
    // unset.
    bool m_had;
};

// A show at Amsterdam whose schedule holds the entries (the inside of each
// entry's braces; the playlist is added).
Show showOf(const QStringList &entries, const QString &site = R"({"latitude":52.37,"longitude":4.90})")
{
    // Each entry names the playlist "P", which the JSON below declares. An empty list of entries
    // gives an empty schedule array, which nothingToPlay() uses.
    QStringList schedule;
    for (const QString &e : entries)
        schedule << QStringLiteral(R"({"playlist":"P",%1})").arg(e);
    const QString json = QStringLiteral(R"({"format":"rivelta-show","version":1,"site":%1,
        "playlists":[{"name":"P","items":[{"pattern":"a.LTP"}]}],"schedule":[%2]})")
                             .arg(site, schedule.join(u','));
    const ShowReading r = readShow(json.toUtf8());
    // An entry the reader refuses is a mistake in the test's own data, not a result to compare, so
    // the program stops there with the first problem's text.
    if (!r.ok())
        qFatal("bad test show: %s", qPrintable(r.problems.first().text()));
    return r.show;
}

// Reads a local time with or without seconds. "2026-12-24 17:59:59" fits the first format;
// "2026-12-24 19:00" fails it and is read by the second. Text that fits neither is not reported
// here.
Moment at(const QString &local)
{
    const QDateTime t = QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return momentOf(t.isValid() ? t : QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm")));
}

// The zone's abbreviation at the end is what tells apart two moments with the same clock time:
// 02:30 on 25 October 2026 in Amsterdam is first CEST, then CET.
QString shown(Moment m)
{
    return localDateTime(m).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
}

// The number after # is the entry's place in the schedule, counted from 0. The mark at the end
// shows a slot that goes on after another one cut into it, so the expected strings check that flag
// as well.
QString shown(const ScheduledSlot &s)
{
    return QStringLiteral("#%1 %2 - %3%4")
        .arg(s.entry)
        .arg(shown(s.start), shown(s.end), s.resumes() ? QStringLiteral(" (resumes)") : QString());
}

QStringList shown(const QList<ScheduledSlot> &slotList)
{
    QStringList out;
    for (const ScheduledSlot &s : slotList)
        out << shown(s);
    return out;
}

// Two zones that change their clocks on different dates and at different local hours: in 2026
// Amsterdam on 29 March and 25 October, New York on 8 March and 1 November.
const QByteArray kAmsterdam = "Europe/Amsterdam";
const QByteArray kNewYork = "America/New_York";

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT
private slots:
    void localTimesOnDaysTheClockChanges_data();
    void localTimesOnDaysTheClockChanges();
    void slotAt_data();
    void slotAt();
    void slotsAhead_data();
    void slotsAhead();
    void sunAgreesWithTheAlmanac_data();
    void sunAgreesWithTheAlmanac();
    void slotStartsAtSunsetPlusItsOffset();
    void noSunsetNoSlot();
    void nothingToPlay();
};

void TestSchedule::localTimesOnDaysTheClockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("moment");
    QTest::newRow("plain") << kAmsterdam << QDate(2026, 6, 1) << "21:30"
                           << "2026-06-01 21:30:00 CEST";
    // At 02:00 CET the clock goes to 03:00 CEST, so 02:30 does not exist that day. The answer is
    // the jump itself, not 03:30: 02:00, 02:30 and 03:00 all give the same moment.
    QTest::newRow("skipped: at the jump") << kAmsterdam << QDate(2026, 3, 29) << "02:30"
                                          << "2026-03-29 03:00:00 CEST";
    QTest::newRow("skipped, first second") << kAmsterdam << QDate(2026, 3, 29) << "02:00"
                                           << "2026-03-29 03:00:00 CEST";
    QTest::newRow("after the jump") << kAmsterdam << QDate(2026, 3, 29) << "03:00"
                                    << "2026-03-29 03:00:00 CEST";
    // 02:30 comes round twice this night, an hour apart. CEST in the expected text means the
    // earlier one is taken.
    QTest::newRow("twice: the first") << kAmsterdam << QDate(2026, 10, 25) << "02:30"
                                      << "2026-10-25 02:30:00 CEST";
    // Past the repeated hour there is only one 03:00, in CET and four hours after midnight. Adding
    // three hours to midnight would give 02:00 CET instead.
    QTest::newRow("after the fall back") << kAmsterdam << QDate(2026, 10, 25) << "03:00"
                                         << "2026-10-25 03:00:00 CET";
    QTest::newRow("New York skipped") << kNewYork << QDate(2026, 3, 8) << "02:30"
                                      << "2026-03-08 03:00:00 EDT";
    // New York goes back at 02:00, so here the hour from 01:00 is the one shown twice.
    QTest::newRow("New York twice") << kNewYork << QDate(2026, 11, 1) << "01:30"
                                    << "2026-11-01 01:30:00 EDT";
    QTest::newRow("midnight") << kNewYork << QDate(2026, 11, 1) << "00:00"
                              << "2026-11-01 00:00:00 EDT";
}

void TestSchedule::localTimesOnDaysTheClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QString, time);
    QFETCH(QString, moment);
    const TimeZone tz(zone);
    // The second argument is the time on the clock as seconds of the day, 21:30 being 77400. It is
    // not the time elapsed since midnight, which differs on the days the clock changes.
    QCOMPARE(shown(localMoment(date, QTime::fromString(time, "HH:mm").msecsSinceStartOfDay() / 1000)), moment);
}

void TestSchedule::slotAt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("slot");
    // The four rows on this entry fix the edges: a slot holds its start but not its end. 18:00:00
    // is inside, 17:59:59 and 22:00:00 are not.
    const QStringList evening{R"("start":"18:00","end":"22:00")"};
    QTest::newRow("inside") << kAmsterdam << evening << "2026-12-24 19:00"
                            << "#0 2026-12-24 18:00:00 CET - 2026-12-24 22:00:00 CET";
    QTest::newRow("at the start") << kAmsterdam << evening << "2026-12-24 18:00"
                                  << "#0 2026-12-24 18:00:00 CET - 2026-12-24 22:00:00 CET";
    QTest::newRow("a second before") << kAmsterdam << evening << "2026-12-24 17:59:59"
                                     << "none";
    QTest::newRow("at the end") << kAmsterdam << evening << "2026-12-24 22:00"
                                << "none";

    // An end earlier than the start falls on the next day. At 01:00 on the 25th the slot that
    // plays is the one of the 24th, so looking only at today's slots would miss it.
    const QStringList night{R"("start":"22:00","end":"02:00")"};
    QTest::newRow("past midnight") << kAmsterdam << night << "2026-12-25 01:00"
                                   << "#0 2026-12-24 22:00:00 CET - 2026-12-25 02:00:00 CET";
    QTest::newRow("before midnight") << kAmsterdam << night << "2026-12-24 23:00"
                                     << "#0 2026-12-24 22:00:00 CET - 2026-12-25 02:00:00 CET";

    // The days name the day a slot starts. 25 December 2026 is a Friday, so its slot runs into
    // Saturday until 02:00, while Saturday evening has none.
    const QStringList fridays{R"("start":"22:00","end":"02:00","days":["fri"])"};
    QTest::newRow("a friday") << kAmsterdam << fridays << "2026-12-25 23:00"
                              << "#0 2026-12-25 22:00:00 CET - 2026-12-26 02:00:00 CET";
    QTest::newRow("saturday morning belongs to friday") << kAmsterdam << fridays << "2026-12-26 01:00"
                                                        << "#0 2026-12-25 22:00:00 CET - 2026-12-26 02:00:00 CET";
    QTest::newRow("a thursday") << kAmsterdam << fridays << "2026-12-24 23:00"
                                << "none";
    QTest::newRow("saturday evening") << kAmsterdam << fridays << "2026-12-26 23:00"
                                      << "none";

    // The date range also goes by the starting day, and both ends count. The night of 6 January
    // still plays until 02:00 on the 7th, but 01:00 on 1 December belongs to the night of 30
    // November, which is outside.
    const QStringList season{R"("start":"22:00","end":"02:00","from":"2026-12-01","until":"2027-01-06")"};
    QTest::newRow("day before from") << kAmsterdam << season << "2026-11-30 23:00"
                                     << "none";
    QTest::newRow("first night") << kAmsterdam << season << "2026-12-01 22:00"
                                 << "#0 2026-12-01 22:00:00 CET - 2026-12-02 02:00:00 CET";
    QTest::newRow("last night, past midnight") << kAmsterdam << season << "2027-01-07 01:59:59"
                                               << "#0 2027-01-06 22:00:00 CET - 2027-01-07 02:00:00 CET";
    QTest::newRow("after the last night") << kAmsterdam << season << "2027-01-07 22:30"
                                          << "none";
    QTest::newRow("the night before from, after midnight") << kAmsterdam << season << "2026-12-01 01:00"
                                                           << "none";

    const QStringList overlap{R"("start":"18:00","end":"23:00","priority":1)",
                              R"("start":"20:00","end":"21:00","priority":2)"};
    QTest::newRow("higher priority wins") << kAmsterdam << overlap << "2026-12-24 20:30"
                                          << "#1 2026-12-24 20:00:00 CET - 2026-12-24 21:00:00 CET";
    // What is left of the lower slot starts when the higher one ends, at 21:00 and not at its own
    // 18:00, and it is marked as resumed.
    QTest::newRow("the lower one resumes") << kAmsterdam << overlap << "2026-12-24 21:30"
                                           << "#0 2026-12-24 21:00:00 CET - 2026-12-24 23:00:00 CET (resumes)";
    // With equal priorities the place in the list decides, not the starting time. Entry 0 plays
    // through to 23:00 and entry 1 gets no turn.
    const QStringList equal{R"("start":"18:00","end":"23:00")", R"("start":"20:00","end":"21:00")"};
    QTest::newRow("equal: the earlier entry") << kAmsterdam << equal << "2026-12-24 20:30"
                                              << "#0 2026-12-24 18:00:00 CET - 2026-12-24 23:00:00 CET";
    // The same two times the other way round: now the short slot comes first in the list, so it
    // cuts into the long one at 20:00.
    const QStringList equalSwapped{R"("start":"20:00","end":"21:00")", R"("start":"18:00","end":"23:00")"};
    QTest::newRow("equal: the earlier entry cuts in") << kAmsterdam << equalSwapped << "2026-12-24 20:30"
                                                      << "#0 2026-12-24 20:00:00 CET - 2026-12-24 21:00:00 CET";
    const QStringList disabled{R"("start":"18:00","end":"23:00","enabled":false)",
                               R"("start":"20:00","end":"21:00","priority":-1)"};
    QTest::newRow("disabled plays never") << kAmsterdam << disabled << "2026-12-24 19:00"
                                          << "none";
    // A disabled entry takes no part in the contest between priorities, so entry 1 plays even with
    // a priority below zero.
    QTest::newRow("disabled gives way") << kAmsterdam << disabled << "2026-12-24 20:30"
                                        << "#1 2026-12-24 20:00:00 CET - 2026-12-24 21:00:00 CET";

    // The days the clock changes.
    const QStringList skipped{R"("start":"02:30","end":"04:00")"};
    // The start at 02:30 is skipped that night and moves to 03:00, while the end stays at 04:00.
    // The slot lasts one hour instead of an hour and a half.
    QTest::newRow("spring forward: starts at the jump") << kAmsterdam << skipped << "2026-03-29 03:00"
                                                        << "#0 2026-03-29 03:00:00 CEST - 2026-03-29 04:00:00 CEST";
    QTest::newRow("spring forward, New York") << kNewYork << skipped << "2026-03-08 03:10"
                                              << "#0 2026-03-08 03:00:00 EDT - 2026-03-08 04:00:00 EDT";
    // Start and end each follow the clock, so the length changes with it. From 01:00 to 03:30 is
    // an hour and a half in spring and three and a half hours in autumn, against two and a half on
    // other days.
    const QStringList acrossTheChange{R"("start":"01:00","end":"03:30")"};
    QTest::newRow("spring forward: an hour shorter") << kAmsterdam << acrossTheChange << "2026-03-29 03:29"
                                                     << "#0 2026-03-29 01:00:00 CET - 2026-03-29 03:30:00 CEST";
    QTest::newRow("fall back: an hour longer") << kAmsterdam << acrossTheChange << "2026-10-25 03:29"
                                               << "#0 2026-10-25 01:00:00 CEST - 2026-10-25 03:30:00 CET";
    // 02:10 is shown twice; the slot started at the first and is still on at the second.
    const QStringList twice{R"("start":"02:00","end":"02:20")"};
    QTest::newRow("fall back: the second 02:10 is past the end")
        << kAmsterdam << twice << "2026-10-25 02:10"
        << "#0 2026-10-25 02:00:00 CEST - 2026-10-25 02:20:00 CEST";

    // Restart in the middle: the slot is found with its own start.
    QTest::newRow("restart mid-slot") << kNewYork << QStringList{R"("start":"17:00","end":"23:00")"}
                                      << "2026-07-04 21:13:07"
                                      << "#0 2026-07-04 17:00:00 EDT - 2026-07-04 23:00:00 EDT";
}

void TestSchedule::slotAt()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, entries);
    QFETCH(QString, now);
    QFETCH(QString, slot);
    const TimeZone tz(zone);
    // slotAt() gives an empty result when nothing plays, which the rows write as "none".
    const auto s = Schedule(showOf(entries)).slotAt(at(now));
    QCOMPARE(s ? shown(*s) : QStringLiteral("none"), slot);
}

void TestSchedule::slotsAhead_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    // The list begins with the slot that is on at the given moment, with its real start at 18:00
    // and not the 19:00 asked about.
    QTest::newRow("daily, from the one playing")
        << kAmsterdam << QStringList{R"("start":"18:00","end":"22:00")"} << "2026-12-24 19:00" << 3
        << QStringList{"#0 2026-12-24 18:00:00 CET - 2026-12-24 22:00:00 CET",
                       "#0 2026-12-25 18:00:00 CET - 2026-12-25 22:00:00 CET",
                       "#0 2026-12-26 18:00:00 CET - 2026-12-26 22:00:00 CET"};
    // The count is an upper limit. Five are asked for, but 10 January is the last day allowed, so
    // four come back, the last of them ending on the 11th.
    QTest::newRow("weekends across the season's end")
        << kAmsterdam << QStringList{R"("start":"20:00","end":"01:00","days":["sat","sun"],"until":"2027-01-10")"}
        << "2027-01-01 12:00" << 5
        << QStringList{"#0 2027-01-02 20:00:00 CET - 2027-01-03 01:00:00 CET",
                       "#0 2027-01-03 20:00:00 CET - 2027-01-04 01:00:00 CET",
                       "#0 2027-01-09 20:00:00 CET - 2027-01-10 01:00:00 CET",
                       "#0 2027-01-10 20:00:00 CET - 2027-01-11 01:00:00 CET"};
    // The count goes by pieces, not by entries: on Thursday the 24th entry 0 is cut in two around
    // entry 1, which makes three of the four. On Friday entry 1 does not play and entry 0 stays
    // whole.
    QTest::newRow("cut in and resumed") << kAmsterdam
                                        << QStringList{R"("start":"18:00","end":"23:00")",
                                                       R"("start":"20:00","end":"21:00","priority":5,"days":["thu"])"}
                                        << "2026-12-24 12:00" << 4
                                        << QStringList{"#0 2026-12-24 18:00:00 CET - 2026-12-24 20:00:00 CET",
                                                       "#1 2026-12-24 20:00:00 CET - 2026-12-24 21:00:00 CET",
                                                       "#0 2026-12-24 21:00:00 CET - 2026-12-24 23:00:00 CET (resumes)",
                                                       "#0 2026-12-25 18:00:00 CET - 2026-12-25 23:00:00 CET"};
    QTest::newRow("back to back stay apart")
        << kAmsterdam << QStringList{R"("start":"18:00","end":"20:00")", R"("start":"20:00","end":"22:00")"}
        << "2026-12-24 12:00" << 2
        << QStringList{"#0 2026-12-24 18:00:00 CET - 2026-12-24 20:00:00 CET",
                       "#1 2026-12-24 20:00:00 CET - 2026-12-24 22:00:00 CET"};
    // Both 02:30 and 02:45 are taken from the first time round, so the slot plays once that night
    // and not again when the clock shows those times in CET.
    QTest::newRow("fall back: starts once")
        << kAmsterdam << QStringList{R"("start":"02:30","end":"02:45")"} << "2026-10-24 12:00" << 3
        << QStringList{"#0 2026-10-25 02:30:00 CEST - 2026-10-25 02:45:00 CEST",
                       "#0 2026-10-26 02:30:00 CET - 2026-10-26 02:45:00 CET",
                       "#0 2026-10-27 02:30:00 CET - 2026-10-27 02:45:00 CET"};
    QTest::newRow("fall back, New York") << kNewYork << QStringList{R"("start":"01:30","end":"01:45")"}
                                         << "2026-10-31 12:00" << 2
                                         << QStringList{"#0 2026-11-01 01:30:00 EDT - 2026-11-01 01:45:00 EDT",
                                                        "#0 2026-11-02 01:30:00 EST - 2026-11-02 01:45:00 EST"};
    // On 29 March both 02:10 and 02:50 move to 03:00, which leaves a slot of no length. It is left
    // out and does not use up the count: the two results are the 30th and the 31st.
    QTest::newRow("spring forward: an empty slot plays never")
        << kAmsterdam << QStringList{R"("start":"02:10","end":"02:50")"} << "2026-03-28 12:00" << 2
        << QStringList{"#0 2026-03-30 02:10:00 CEST - 2026-03-30 02:50:00 CEST",
                       "#0 2026-03-31 02:10:00 CEST - 2026-03-31 02:50:00 CEST"};
    // The next slot is 690 days away, so the search must not give up after a year.
    QTest::newRow("next year's season") << kAmsterdam
                                        << QStringList{R"("start":"18:00","end":"22:00","from":"2027-12-01")"}
                                        << "2026-01-10 12:00" << 1
                                        << QStringList{"#0 2027-12-01 18:00:00 CET - 2027-12-01 22:00:00 CET"};
}

void TestSchedule::slotsAhead()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, entries);
    QFETCH(QString, now);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    const TimeZone tz(zone);
    // Comparing whole lists checks the number of slots and their order as well as each slot.
    QCOMPARE(shown(Schedule(showOf(entries)).slotsFrom(at(now), count)), expected);
}

void TestSchedule::sunAgreesWithTheAlmanac_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sunrise");
    QTest::addColumn<QString>("sunset");
    // Almanac times to the minute (the sun's upper limb, refraction included).
    QTest::newRow("Amsterdam, midsummer") << kAmsterdam << 52.37 << 4.90 << QDate(2026, 6, 21) << "05:18"
                                          << "22:06";
    QTest::newRow("Amsterdam, midwinter") << kAmsterdam << 52.37 << 4.90 << QDate(2026, 12, 21) << "08:48"
                                          << "16:29";
    QTest::newRow("Amsterdam, spring forward") << kAmsterdam << 52.37 << 4.90 << QDate(2026, 3, 29) << "07:22"
                                               << "20:09";
    QTest::newRow("Amsterdam, fall back") << kAmsterdam << 52.37 << 4.90 << QDate(2026, 10, 25) << "07:23"
                                          << "17:25";
    QTest::newRow("New York, fall back") << kNewYork << 40.71 << -74.01 << QDate(2026, 11, 1) << "06:26"
                                         << "16:52";
    QTest::newRow("New York, spring forward") << kNewYork << 40.71 << -74.01 << QDate(2026, 3, 8) << "07:19"
                                              << "18:55";
    // South and west are negative. Sunrise at 05:47 in Sydney is still 31 December in UTC, so this
    // row fails if the date is taken as a UTC day instead of a local one.
    QTest::newRow("Sydney, new year") << QByteArray("Australia/Sydney") << -33.87 << 151.21 << QDate(2026, 1, 1)
                                      << "05:47"
                                      << "20:09";
}

void TestSchedule::sunAgreesWithTheAlmanac()
{
    QFETCH(QByteArray, zone);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDate, date);
    QFETCH(QString, sunrise);
    QFETCH(QString, sunset);
    const TimeZone tz(zone);
    const SunTimes sun = sunTimes(Site{latitude, longitude, {}}, date);
    // Either time can be missing, as noSunsetNoSlot() shows for the sunset, so both are tested
    // before they are read below.
    QVERIFY(sun.rise && sun.set);
    const auto almanac = [&](const QString &hhmm) {
        return localMoment(date, QTime::fromString(hhmm, "HH:mm").msecsSinceStartOfDay() / 1000);
    };
    // The table holds whole minutes, so a calculated time may be up to 60 seconds off either way.
    // When it is further off, the message shows the time that was calculated.
    QVERIFY2(std::abs(*sun.rise - almanac(sunrise)) <= 60, qPrintable(shown(*sun.rise)));
    QVERIFY2(std::abs(*sun.set - almanac(sunset)) <= 60, qPrintable(shown(*sun.set)));
}

void TestSchedule::slotStartsAtSunsetPlusItsOffset()
{
    const TimeZone tz(kAmsterdam);
    // The evening entry is bound to a season; the morning one has no dates and the higher
    // priority, so it would win if the two ever met.
    const Show show = showOf({R"("start":"sunset+15m","end":"22:00","from":"2026-12-01","until":"2027-01-06")",
                              R"("start":"sunrise-30m","end":"sunrise+1h","priority":1)"});
    const Schedule schedule(show);
    // The first day, the shortest day and the last day of the season, so both ends of the date
    // range are tried with a start that moves with the sun.
    for (const QDate date : {QDate(2026, 12, 1), QDate(2026, 12, 21), QDate(2027, 1, 6)}) {
        // The expected times come from the same sunTimes() function, so they can be compared to
        // the second. This checks how the schedule uses the sun; whether the sun is right is left
        // to the almanac rows.
        const SunTimes sun = sunTimes(*show.site, date);
        const auto evening = schedule.slotAt(*sun.set + 15 * 60);
        QVERIFY(evening);
        QCOMPARE(evening->entry, 0);
        QCOMPARE(evening->start, *sun.set + 15 * 60);
        QCOMPARE(shown(evening->end), date.toString("yyyy-MM-dd") + " 22:00:00 CET");
        // One second earlier the evening slot must not have begun. Another entry may be playing
        // then, so only entry 0 is ruled out.
        QVERIFY(!schedule.slotAt(*sun.set + 15 * 60 - 1) || schedule.slotAt(*sun.set + 15 * 60 - 1)->entry != 0);
        // Sunrise itself lies inside the morning slot, which runs from 1800 seconds before it to
        // 3600 after.
        const auto morning = schedule.slotAt(*sun.rise);
        QVERIFY(morning);
        QCOMPARE(morning->start, *sun.rise - 30 * 60);
        QCOMPARE(morning->end, *sun.rise + 3600);
    }
    // Sunset at 16:29 on the shortest day: the slot begins at 16:44, give or take the almanac's minute.
    QVERIFY(std::abs(schedule.slotAt(at("2026-12-21 18:00"))->start - at("2026-12-21 16:44")) <= 60);
}

void TestSchedule::noSunsetNoSlot()
{
    const TimeZone tz("Europe/Oslo");
    // Svalbard: the sun does not set from late April to late August.
    const Show show = showOf({R"("start":"sunset","end":"23:59")"}, R"({"latitude":78.22,"longitude":15.65})");
    QVERIFY(!sunTimes(*show.site, QDate(2026, 6, 21)).set);
    // Days without a sunset give no slot, so from 21 June the search has to pass over about two
    // months of them to find one.
    const QList<ScheduledSlot> next = Schedule(show).slotsFrom(at("2026-06-21 12:00"), 1);
    // Checked before first() is called below, which needs a list that is not empty. A failed
    // QCOMPARE leaves the test at once.
    QCOMPARE(next.size(), 1);
    // The two bounds allow 21 to 31 August rather than one exact date.
    QVERIFY(localDate(next.first().start) > QDate(2026, 8, 20));
    QVERIFY(localDate(next.first().start) < QDate(2026, 9, 1));
}

// With nothing to find, the search must still come to an end and give an empty list. The first
// case has no entries at all; the second has one whose last day is already past, so no later day
// can match.
void TestSchedule::nothingToPlay()
{
    const TimeZone tz(kAmsterdam);
    QVERIFY(Schedule(showOf({})).slotsFrom(at("2026-12-24 12:00"), 5).isEmpty());
    QVERIFY(Schedule(showOf({R"("start":"18:00","end":"22:00","until":"2025-01-01")"}))
                .slotsFrom(at("2026-12-24 12:00"), 5)
                .isEmpty());
}

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
