// SPDX-License-Identifier: GPL-3.0-or-later
// A show file's player as the web page sees it, on a simulated clock beside
// a wall clock the test sets: the schedule's view (the next slot, each
// entry's own slots, the ones turned off too), the state in words, the
// page's commands carried out at the output thread's next wake, and a
// schedule entry turned on or off saved to the show file.
#include "recording_sink.h"
#include "show_engine.h"
#include "show_player.h"
#include "show_reader.h"
#include "show_schedule_view.h"
#include "show_web_bridge.h"
#include "show_web_control.h"
#include "simulated_clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace rivelta;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using State = web::PlayerStatus::State;

namespace {

// A local time ("2026-12-24 18:00:00") as a moment.
Moment at(const QString &local)
{
    // Read as local time, so the result depends on the zone that initTestCase() sets. 18:00 in
    // Amsterdam in December is 17:00 UTC.
    return momentOf(QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A wall clock derived from the simulated one: it shows the clock's reading plus an offset. Moving
// the clock moves both together, while changing the offset sets the wall time without touching any
// deadline on the clock.
class TestWall final : public WallClock
{
public:
    explicit TestWall(const SimulatedClock &clock) : m_clock(clock) {}
    nanoseconds sinceEpoch() const override { return m_clock.now().time_since_epoch() + offset; }
    nanoseconds offset{0};

private:
    // Held by reference, so the SimulatedClock must outlive this object; ShowRig declares its
    // clock before its wall for that reason.
    const SimulatedClock &m_clock;
};

// Evening 18:00-21:00 and Late 21:30-22:00 (off), Visitors 18:30-19:00
// cutting into Evening; the patterns a.LTP and b.LTP of three rows each.
const char kShow[] = R"({"format":"rivelta-show","version":1,
  "playlists":[{"name":"Evening","items":[{"pattern":"a.LTP","interval":1000}],"loop":true},
               {"name":"Late","items":[{"pattern":"b.LTP","interval":1000}]},
               {"name":"Visitors","items":[{"pattern":"a.LTP","interval":1000},{"pattern":"b.LTP","interval":1000}]}],
  "schedule":[{"playlist":"Evening","start":"18:00","end":"21:00"},
              {"playlist":"Late","start":"21:30","end":"22:00","enabled":false},
              {"playlist":"Visitors","start":"18:30","end":"19:00","priority":2}]})";

// The whole player in a temporary folder, without a thread: a test sends commands to the bridge
// and stands in for the output thread by calling wakeOnce() or runUntil(). setWall() comes first,
// since begin() wakes the player and that wake already depends on the time of day.
struct ShowRig
{
    // With scheduleRuns false the bridge is set up for a playlist played on its own. The show is
    // only read here; begin() hands it to the bridge and the player.
    explicit ShowRig(bool scheduleRuns = true)
        : bridge(QStringLiteral("0.99.1"), showPath(), scheduleRuns, [this] { return now(); })
    {
        for (const char *name : {"a.LTP", "b.LTP"}) {
            // The file starts with a row of 32 ones, and the three step rows follow. Step r has r
            // - 1 zeros, a one and 32 - r zeros, so row 2 is "01" and then 30 zeros, lighting the
            // second channel alone.
            QByteArray text = QByteArray(32, '1') + "\r\n";
            for (int r = 1; r <= 3; ++r)
                text += QByteArray(r - 1, '0') + '1' + QByteArray(32 - r, '0') + "\r\n";
            write(name, text + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=3\r\n*Speed=700\r\n");
        }
        write("show.rvshow", kShow);
        const ShowReading reading = readShowFile(showPath());
        if (!reading.ok())
            qFatal("bad test show");
        show = reading.show;
        // The waker just counts. Nothing runs by itself after a command, so a test can look at the
        // bridge before the player has taken the command, then call wakeOnce().
        bridge.setWaker([this] { ++wakes; });
    }
    QString showPath() const { return dir.filePath("show.rvshow"); }
    // Replaces the whole file if it exists, which lets a test edit the show behind the player's
    // back. A short write ends the test run instead of leaving a truncated file to be read.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }
    QByteArray showFile() const
    {
        QFile f(showPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Whole seconds, rounded down: at 18:00:01.500 this gives 18:00:01.
    Moment now() const { return std::chrono::floor<std::chrono::seconds>(wall.sinceEpoch()).count(); }
    void setWall(const QString &local)
    {
        // The offset is whatever the clock lacks to reach the wanted time. The clock itself stays
        // put, so a deadline already held in next keeps its place on the clock but falls at
        // another time of day.
        wall.offset = std::chrono::seconds(at(local)) - clock.now().time_since_epoch();
    }
    void begin()
    {
        bridge.setShow(show);
        player.setShow(show);
        wakeOnce();
    }
    // One pass of the output thread's loop.
    void wakeOnce()
    {
        // The order matters: requests from the page are taken before the player wakes, so this
        // same pass acts on them, and afterWake() comes last so that it sees the state the wake
        // has left.
        control.takeRequests();
        next = player.wake();
        control.afterWake();
    }
    // The loop on the simulated clock, until the wall clock shows until.
    void runUntil(const QString &local)
    {
        // The inverse of TestWall's sum: the wall time less the offset is the clock's reading at
        // that moment.
        const ClockTime end = ClockTime(std::chrono::seconds(at(local)) - wall.offset);
        while (next <= end) {
            // A deadline may lie behind the clock, as next does before the first wake or after a
            // test has advanced the clock. Taking the later of the two keeps time from running
            // backwards.
            clock.setNow(std::max(next, clock.now()));
            wakeOnce();
        }
        // Ends exactly at the wanted time with one more pass, even if no deadline falls there.
        // With a deadline at that very moment the player wakes twice at the same time, and the
        // second wake has to be harmless.
        clock.setNow(end);
        wakeOnce();
    }

    // Members are built in this order and destroyed in reverse, and later ones use earlier ones:
    // the bridge's initializer calls showPath(), which needs dir, the player's callback writes to
    // log, and the control refers to the bridge, the player and the engine.
    QTemporaryDir dir;
    SimulatedClock clock;
    TestWall wall{clock};
    RecordingSink sink;
    ShowEngine engine{clock, sink};
    QStringList log;
    ShowPlayer player{engine, wall, [this](const QString &line) { log << line; }};
    ShowWebBridge bridge;
    ShowWebControl control{bridge, player, engine};
    Show show;
    // The player's next deadline, as its last wake returned it; zero until the first pass.
    ClockTime next{};
    int wakes = 0;
};

} // namespace

class TestShowWeb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scheduleView_data();
    void scheduleView();
    void statusFollowsTheShow();
    void commandsOfThePage_data();
    void commandsOfThePage();
    void turningAnEntryOnIsSavedAndPlays();
    void anEditedShowFileIsNeverChangedBlind();
};

void TestShowWeb::initTestCase()
{
    // Fixes the zone so that the local times in the tests mean the same moments on every machine.
    // Qt Test runs initTestCase() before the other test functions and their data, so it is in
    // place before at() is first used.
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
}

void TestShowWeb::scheduleView_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("validUntil");
    // Each string is the entry's index in the show file's schedule, its playlist, start, end and
    // on or off. The order is by start time and not by index, so Visitors (2) stands before Late
    // (1).
    const QStringList tonight{"0 Evening 2026-12-24T18:00:00 2026-12-24T21:00:00 on",
                              "2 Visitors 2026-12-24T18:30:00 2026-12-24T19:00:00 on",
                              "1 Late 2026-12-24T21:30:00 2026-12-24T22:00:00 off"};
    QTest::newRow("before the evening") << "2026-12-24 12:00:00"
                                        << "Evening 2026-12-24T18:00:00" << tonight << "2026-12-24 12:01:00";
    // Visitors cut into Evening: Evening goes on at 19:00, that is what comes next.
    QTest::newRow("while a slot cuts in") << "2026-12-24 18:45:00"
                                          << "Evening 2026-12-24T19:00:00" << tonight << "2026-12-24 18:46:00";
    // The view holds until the next full minute, here just 30 seconds on. At exactly 12:00:00, as
    // in the first row, it is the minute after, 12:01:00.
    QTest::newRow("a minute before the next moment")
        << "2026-12-24 18:59:30"
        << "Evening 2026-12-24T19:00:00" << tonight << "2026-12-24 19:00:00";
    // Late is off: after the evening, the next is tomorrow's; slots that ended are gone.
    QTest::newRow("late in the evening") << "2026-12-24 21:45:00"
                                         << "Evening 2026-12-25T18:00:00"
                                         << QStringList{"1 Late 2026-12-24T21:30:00 2026-12-24T22:00:00 off",
                                                        "0 Evening 2026-12-25T18:00:00 2026-12-25T21:00:00 on",
                                                        "2 Visitors 2026-12-25T18:30:00 2026-12-25T19:00:00 on"}
                                         << "2026-12-24 21:46:00";
}

void TestShowWeb::scheduleView()
{
    QFETCH(QString, now);
    QFETCH(QString, next);
    QFETCH(QStringList, entries);
    QFETCH(QString, validUntil);
    ShowRig rig;
    // The view is computed from the show and the given moment alone, so the rig is never begun and
    // its clocks play no part.
    const ShowScheduleView view = showScheduleView(rig.show, at(now));
    QCOMPARE(view.nextPlaylist + ' ' + view.nextStart, next);
    QStringList shown;
    for (const web::ScheduleSlot &slot : view.entries)
        shown << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(slot.index)
                     .arg(slot.playlist, slot.start, slot.end, slot.enabled ? "on" : "off");
    QCOMPARE(shown, entries);
    QCOMPARE(view.validUntil, at(validUntil));
}

void TestShowWeb::statusFollowsTheShow()
{
    ShowRig rig;
    rig.setWall("2026-12-24 17:59:58");
    rig.begin();
    web::PlayerStatus status = rig.bridge.status();
    QCOMPARE(status.state, State::Waiting);
    QCOMPARE(status.nextSlotPlaylist, "Evening");
    QCOMPARE(status.playlists, (QStringList{"Evening", "Late", "Visitors"}));
    QCOMPARE(status.schedule.size(), 3);
    QVERIFY(status.playlist.isEmpty() && status.pattern.isEmpty());
    // Compared below with a plain "greater than": the test asks that a change was announced, not
    // how many there were.
    const uint64_t before = rig.bridge.changeCount();

    rig.runUntil("2026-12-24 18:00:01");
    QVERIFY(rig.bridge.changeCount() > before);
    status = rig.bridge.status();
    QCOMPARE(status.state, State::Playing);
    QCOMPARE(status.playlist, "Evening");
    QCOMPARE(status.item, "items[0]");
    QCOMPARE(status.pattern, "a.LTP");
    // Evening's interval is 1000 ms: row 1 plays at 18:00:00 and row 2 at 18:00:01. Row 2 lights
    // the second channel, which is lamps[1] counted from zero.
    QCOMPARE(status.row, 2);
    QCOMPARE(status.lamps[1], uint8_t(1));
    QCOMPARE(status.lamps[0], uint8_t(0));
    QCOMPARE(status.nextSlotPlaylist, "Visitors");
    QCOMPARE(status.version, "0.99.1");

    // One playlist on its own: no schedule to show; once ended, stopped.
    ShowRig alone(false);
    alone.setWall("2026-12-24 12:00:00");
    alone.bridge.setShow(alone.show);
    // Played directly, without begin(), and although the schedule entry for Late is off: that flag
    // concerns the schedule, not the playlist.
    QVERIFY(alone.player.playPlaylist(alone.show, "Late"));
    alone.runUntil("2026-12-24 12:00:01");
    QCOMPARE(alone.bridge.status().state, State::Playing);
    QVERIFY(alone.bridge.status().schedule.isEmpty());
    // Late does not loop: three rows of one second each from 12:00:00 are over at 12:00:03, so two
    // seconds later the player has finished.
    alone.runUntil("2026-12-24 12:00:05");
    QVERIFY(alone.player.finished());
    QCOMPARE(alone.bridge.status().state, State::Stopped);
    // Entry 1 does exist in the show; the refusal comes from the bridge having been built with
    // scheduleRuns false. An unknown index gives NotFound instead.
    QCOMPARE(alone.bridge.execute(web::SetScheduleEnabled{1, true}).outcome, web::CommandAnswer::Outcome::Refused);
}

void TestShowWeb::commandsOfThePage_data()
{
    using Outcome = web::CommandAnswer::Outcome;
    // The command is a small text that the test turns into a bridge command; the two enums travel
    // through the table as int. The last three columns are the status after the next wake.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<QString>("pattern");
    // At 18:00:01.500, Evening playing a.LTP.
    QTest::newRow("play a playlist") << "playlist Visitors" << int(Outcome::Taken) << int(State::Playing) << "Visitors"
                                     << "a.LTP";
    QTest::newRow("no such playlist") << "playlist Night" << int(Outcome::NotFound) << int(State::Playing) << "Evening"
                                      << "a.LTP";
    // A pattern played on its own shows its file name as the playlist too.
    QTest::newRow("play a pattern") << "pattern b.LTP" << int(Outcome::Taken) << int(State::Playing) << "b.LTP"
                                    << "b.LTP";
    QTest::newRow("no such pattern") << "pattern c.LTP" << int(Outcome::NotFound) << int(State::Playing) << "Evening"
                                     << "a.LTP";
    QTest::newRow("a link out of the folder")
        << "pattern outside.LTP" << int(Outcome::Refused) << int(State::Playing) << "Evening"
        << "a.LTP";
    // The evening stays over: the next slot is Visitors at 18:30.
    QTest::newRow("hard stop") << "stop hard" << int(Outcome::Taken) << int(State::Waiting) << ""
                               << "";
    QTest::newRow("blackout") << "blackout" << int(Outcome::Taken) << int(State::Waiting) << ""
                              << "";
    QTest::newRow("graceful stop: the item plays on")
        << "stop graceful" << int(Outcome::Taken) << int(State::Playing) << "Evening"
        << "a.LTP";
    // Evening has a single looping item, so playlist and pattern look the same after the command.
    // The row check at the end of the test is what shows that the item began again.
    QTest::newRow("next") << "next" << int(Outcome::Taken) << int(State::Playing) << "Evening"
                          << "a.LTP";
}

void TestShowWeb::commandsOfThePage()
{
    QFETCH(QString, command);
    QFETCH(int, outcome);
    QFETCH(int, state);
    QFETCH(QString, playlist);
    QFETCH(QString, pattern);
    ShowRig rig;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::copy(rig.dir.filePath("a.LTP"), elsewhere.filePath("a.LTP")));
    // The link's target is a good copy of a.LTP, so an unreadable or missing pattern cannot be the
    // cause of the refusal.
    QVERIFY(QFile::link(elsewhere.filePath("a.LTP"), rig.dir.filePath("outside.LTP")));
    rig.setWall("2026-12-24 17:59:59");
    rig.begin();
    rig.runUntil("2026-12-24 18:00:01");
    // Halfway between row 2 at 18:00:01 and row 3 at 18:00:02: no step is due at the wake below,
    // so a new frame there comes from the command.
    rig.clock.advance(milliseconds(500));
    const QStringList words = command.split(' ');
    web::PlayerCommand sent;
    if (words[0] == "playlist")
        sent = web::PlayPlaylist{words[1]};
    else if (words[0] == "pattern")
        sent = web::PlayPattern{words[1]};
    else if (words[0] == "stop")
        sent = web::Stop{words[1] == "hard"};
    else if (words[0] == "blackout")
        sent = web::Blackout{};
    else
        sent = web::Next{};
    const int wakesBefore = rig.wakes;
    QCOMPARE(int(rig.bridge.execute(sent).outcome), outcome);
    // A command that is refused or finds nothing must not wake the output thread; one that is
    // taken wakes it exactly once.
    QCOMPARE(rig.wakes - wakesBefore, outcome == int(web::CommandAnswer::Outcome::Taken) ? 1 : 0);
    // Counted after execute(), so the dark frame expected below has to be sent during the wake and
    // not by the call from the page's side.
    const size_t framesBefore = rig.sink.frames.size();
    rig.wakeOnce(); // woken by the command
    const web::PlayerStatus status = rig.bridge.status();
    QCOMPARE(int(status.state), state);
    QCOMPARE(status.playlist, playlist);
    QCOMPARE(status.pattern, pattern);
    if (state == int(State::Waiting)) {
        QCOMPARE(rig.sink.frames.size(), framesBefore + 1);
        QCOMPARE(rig.sink.frames.last(), darkFrame());
        QCOMPARE(status.lamps, (std::array<uint8_t, web::kLampCount>{}));
    }
    // Row 2 was showing when the command came, so row 1 means the item started over.
    if (command == "next") // the next pass's first item at once
        QCOMPARE(rig.sink.frames.last().row, 1);
}

void TestShowWeb::turningAnEntryOnIsSavedAndPlays()
{
    ShowRig rig;
    rig.setWall("2026-12-24 21:29:58");
    rig.begin();
    QCOMPARE(rig.bridge.status().state, State::Waiting);
    QCOMPARE(rig.bridge.status().nextSlotPlaylist, "Evening"); // tomorrow's: Late is off
    QCOMPARE(rig.bridge.execute(web::SetScheduleEnabled{1, true}).outcome, web::CommandAnswer::Outcome::Taken);
    // Exactly one in total, so begin() itself must not have called the waker either.
    QCOMPARE(rig.wakes, 1);
    // Saved at once, and shown at once.
    const ShowReading saved = readShowFile(rig.showPath());
    QVERIFY(saved.ok());
    QVERIFY(saved.show.schedule.at(1).enabled);
    QCOMPARE(saved.show.playlists, rig.show.playlists);
    // No wake has passed since the command: the bridge's own view already has the entry on, while
    // the player still holds the old show. Evening and Visitors have ended for today, so Late is
    // the first entry.
    QCOMPARE(rig.bridge.status().nextSlotPlaylist, "Late");
    QVERIFY(rig.bridge.status().schedule.first().enabled);
    // The player takes the show at its next wake, and plays Late at 21:30.
    rig.runUntil("2026-12-24 21:30:01");
    QCOMPARE(rig.bridge.status().playlist, "Late");
    QVERIFY(rig.log.contains("start: \"Late\" (schedule[1]) at 21:30:00, until 22:00:00"));

    // The schedule has entries 0 to 2, so 3 is the first index past the end.
    QCOMPARE(rig.bridge.execute(web::SetScheduleEnabled{3, true}).outcome, web::CommandAnswer::Outcome::NotFound);
}

void TestShowWeb::anEditedShowFileIsNeverChangedBlind()
{
    ShowRig rig;
    rig.setWall("2026-12-24 12:00:00");
    rig.begin();
    // Edited on disk since the player read it: the entries moved.
    QByteArray edited = rig.showFile();
    // Moves Late's start to 21:45, still before its end at 22:00. The file stays a valid show, so
    // the refusal can only be about the change and not about a file that fails to read.
    edited.replace("\"21:30\"", "\"21:45\"");
    rig.write("show.rvshow", edited);
    const web::CommandAnswer answer = rig.bridge.execute(web::SetScheduleEnabled{1, true});
    QCOMPARE(answer.outcome, web::CommandAnswer::Outcome::Refused);
    QVERIFY2(answer.reason.contains("show.rvshow was changed since the player read it"), qPrintable(answer.reason));
    // The edit made on disk survives byte for byte, and the check after it shows that no changed
    // show is left waiting for the player.
    QCOMPARE(rig.showFile(), edited);
    QVERIFY(!rig.bridge.takeChangedShow());
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestShowWeb)
#include "tst_show_web.moc"
