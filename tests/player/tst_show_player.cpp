// SPDX-License-Identifier: GPL-3.0-or-later
// A show file's schedule as the player runs it, on a simulated clock beside
// a wall clock the test sets: slots on time, items in order, the three
// stops, joining a slot late, skipped files, the next day, a wall clock
// that is set, reloading, and one playlist on its own.
#include "show_player.h"
#include "simulated_clock.h"
#include "show_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace rivelta;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

namespace {

// The wall clock: the simulated clock plus an offset the test may change.
class TestWall final : public WallClock
{
public:
    explicit TestWall(const SimulatedClock &clock) : m_clock(clock) {}
    nanoseconds sinceEpoch() const override { return m_clock.now().time_since_epoch() + offset; }
    nanoseconds offset{0};

private:
    const SimulatedClock &m_clock;
};

// Each frame with the wall-clock time it was sent at, as "18:00:03.000 b1":
// the pattern (a, b, c, ... by the first lit channel's tens) and its row.
class TimedSink final : public FrameSink
{
public:
    explicit TimedSink(const WallClock &wall) : m_wall(wall) {}
    void sendFrame(const OutputFrame &frame) override
    {
        const QDateTime at =
            QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<milliseconds>(m_wall.sinceEpoch()).count());
        frames << at.toString(QStringLiteral("HH:mm:ss.zzz ")) + label(frame);
    }
    static QString label(const OutputFrame &frame)
    {
        for (int c = 1; c <= 32; ++c)
            if (frame.value(c))
                return QChar(u'a' + (c - 1) / 8) + QString::number((c - 1) % 8 + 1);
        return QStringLiteral("dark");
    }
    QStringList take()
    {
        const QStringList f = frames;
        frames.clear();
        return f;
    }
    QStringList frames;

private:
    const WallClock &m_wall;
};

// A song whose position is the simulated clock's time since it was played,
// less the delay of its sound path; none before. It ends at its length.
class FakeSong final : public ItemSong, private Clock
{
public:
    FakeSong(const SimulatedClock &machine, QString name, nanoseconds length, nanoseconds delay, QStringList &events)
        : m_machine(machine), m_name(std::move(name)), m_length(length), m_delay(delay), m_events(events)
    {}
    ~FakeSong() override { m_events << "closed " + m_name; }
    void play() override
    {
        m_playedAt = m_machine.now();
        m_events << "play " + m_name;
    }
    const Clock &clock() const override { return *this; }
    std::optional<ClockDuration> length() const override { return m_length; }
    QString failure() const override { return QString(); }

private:
    ClockTime now() const override
    {
        if (!m_playedAt)
            return ClockTime(nanoseconds(-1));
        const nanoseconds t = m_machine.now() - *m_playedAt - m_delay;
        return t < nanoseconds(0) ? ClockTime(nanoseconds(-1)) : ClockTime(std::min(t, m_length));
    }
    bool waitUntil(ClockTime) override { return false; }
    void wake() override {}

    const SimulatedClock &m_machine;
    const QString m_name;
    const nanoseconds m_length;
    const nanoseconds m_delay;
    QStringList &m_events;
    std::optional<ClockTime> m_playedAt;
};

// Songs by file name: each one's length is set by the test (10 s unless
// set), and each reaches the ears 50 ms after it is played.
class FakeShelf final : public SongShelf
{
public:
    explicit FakeShelf(const SimulatedClock &machine) : m_machine(machine) {}
    void prepare(const QString &path) override { events << "prepare " + QFileInfo(path).fileName(); }
    std::unique_ptr<ItemSong> take(const QString &path, QString &failure) override
    {
        const QString name = QFileInfo(path).fileName();
        if (!QFileInfo::exists(path)) {
            failure = "no such song file: " + path;
            return nullptr;
        }
        events << "take " + name;
        return std::make_unique<FakeSong>(m_machine, name, lengths.value(name, seconds(10)), milliseconds(50), events);
    }
    void retire(std::unique_ptr<ItemSong> song) override
    {
        events << "retire";
        song.reset();
    }
    QStringList takeEvents()
    {
        const QStringList e = events;
        events.clear();
        return e;
    }

    QHash<QString, nanoseconds> lengths;
    QStringList events;

private:
    const SimulatedClock &m_machine;
};

// The player with its engine, clocks and show files in a folder of its own.
struct Rig
{
    // withSongs false: as with --no-audio.
    explicit Rig(bool withSongs = true) : songsOn(withSongs)
    {
        // Patterns a..d: three step rows each, row r lighting channel 8 x pattern + r.
        for (int p = 0; p < 4; ++p) {
            QByteArray text = QByteArray(32, '1') + "\r\n";
            for (int r = 1; r <= 3; ++r) {
                QByteArray row(32, '0');
                row[8 * p + r - 1] = '1';
                text += row + "\r\n";
            }
            text += QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=3\r\n*Speed=700\r\n";
            write(QString(QChar(u'a' + p)) + ".LTP", text);
        }
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return f.fileName();
    }
    // A show of the playlist P (inside of its braces) and the entries (inside of theirs).
    Show show(const QString &playlist, const QStringList &entries)
    {
        QStringList schedule;
        for (const QString &e : entries)
            schedule << QStringLiteral(R"({"playlist":"P",%1})").arg(e);
        const QString json = QStringLiteral(R"({"format":"rivelta-show","version":1,
            "playlists":[{"name":"P",%1}],"schedule":[%2]})")
                                 .arg(playlist, schedule.join(u','));
        write("show.rvshow", json.toUtf8());
        const ShowReading r = readShowFile(dir.filePath("show.rvshow"));
        if (!r.ok())
            qFatal("bad test show: %s", qPrintable(r.problems.first().text()));
        return r.show;
    }
    // Sets the wall clock to a local time ("2026-12-24 17:59:58.500").
    void setWall(const QString &local) { wall.offset = wallOf(local) - clock.now().time_since_epoch(); }
    static nanoseconds wallOf(const QString &local)
    {
        const QDateTime t = QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return milliseconds(t.toMSecsSinceEpoch());
    }
    // Wakes the player whenever it asks, until the wall clock shows until.
    // Fails on a player that asks to be woken again and again at one moment.
    bool runUntil(const QString &until)
    {
        const ClockTime end = ClockTime(wallOf(until) - wall.offset);
        int stuck = 0;
        for (;;) {
            const ClockTime next = player.wake();
            ++wakes;
            if (next > end) {
                clock.setNow(end);
                player.wake();
                return true;
            }
            stuck = next <= clock.now() ? stuck + 1 : 0;
            if (stuck > 3)
                return false;
            clock.setNow(std::max(next, clock.now()));
        }
    }
    // The show set first: the rig goes dark at once, whatever it showed.
    void begin(const Show &show)
    {
        player.setShow(show);
        if (sink.frames.size() != 1 || !sink.frames.first().endsWith(" dark"))
            qFatal("no dark frame at the start: %s", qPrintable(sink.frames.join(", ")));
        sink.frames.clear();
    }
    QStringList takeLog()
    {
        const QStringList l = log;
        log.clear();
        return l;
    }

    QTemporaryDir dir;
    SimulatedClock clock;
    TestWall wall{clock};
    TimedSink sink{wall};
    ShowEngine engine{clock, sink};
    QStringList log;
    FakeShelf songs{clock};
    bool songsOn;
    ShowPlayer player{engine, wall, [this](const QString &line) { log << line; }, songsOn ? &songs : nullptr};
    int wakes = 0;
};

// b on a 2.2 s song (its music file: step 1 half a second into the song, a
// step every 250 ms), then d on its own steps, in a slot from 18:00.
Show songThenPlainShow(Rig &rig)
{
    rig.write("b.rvmusic",
              R"({"format":"rivelta-music","version":1,"audio":"song.ogg","offsetMs":500,"stepLengthMs":250})");
    rig.write("song.ogg", "OggS");
    rig.songs.lengths.insert("song.ogg", milliseconds(2200));
    return rig.show(R"("items":[{"pattern":"b.LTP"},{"pattern":"d.LTP","interval":1000}])",
                    {R"("start":"18:00","end":"18:00:10","stop":"hard")"});
}

const QString kPlaylist = R"("leadIn":[{"pattern":"a.LTP","interval":1000}],
    "items":[{"pattern":"b.LTP","interval":1000},{"pattern":"d.LTP","interval":1000}],
    "leadOut":[{"pattern":"c.LTP","interval":1000}],"loop":true)";

// A playlist the web page asks for: pattern d, three 1 s steps, once or looping.
Playlist pagePlaylist(bool loop)
{
    Playlist playlist;
    playlist.name = QStringLiteral("Q");
    PlaylistItem item;
    item.pattern = QStringLiteral("d.LTP");
    item.intervalMs = 1000;
    playlist.items << item;
    playlist.loop = loop;
    return playlist;
}

} // namespace

class TestShowPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stopModes_data();
    void stopModes();
    void joinsASlotUnderWayFromItsItems();
    void aMissingPatternOrSongIsSkipped();
    void nothingPlayableIsNoHang();
    void waitsDarkAndPlaysTheNextDay();
    void aPlaylistThatEndsStaysDarkUntilTheSlotIsOver();
    void aHigherSlotCutsInAndTheOtherResumes();
    void durationAndOverridesShapeAnItem();
    void aLateWakeUpNeverShiftsTheSteps();
    void theWallClockSetAheadOrBack();
    void reloadKeepsAnUnchangedSlotPlaying();
    void reloadOfAChangedSlotStartsItAgain();
    void onePlaylistOnItsOwn();
    void aStopGoesDarkAtOnce();
    void anItemsStepsFollowItsSong();
    void anItemsStepsAreHeardAfterTheOutputsDelay_data();
    void anItemsStepsAreHeardAfterTheOutputsDelay();
    void aSongItemEndsOnTheSlotsDeadline();
    void aHardStopEndsTheSongWithTheLights();
    void withoutSongsAnItemKeepsItsOwnTime();
    void daysTheClockChanges();
    void pageCommandsDuringASlot_data();
    void pageCommandsDuringASlot();
    void aPlaylistOfThePageGivesWayToTheNextSlot();
    void onePlaylistStoppedFromThePagePlaysAgain();
};

void TestShowPlayer::initTestCase()
{
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
}

void TestShowPlayer::stopModes_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("frames");
    const QStringList start{"18:00:00.000 a1", "18:00:01.000 a2", "18:00:02.000 a3", "18:00:03.000 b1",
                            "18:00:04.000 b2", "18:00:05.000 b3", "18:00:06.000 d1", "18:00:07.000 d2",
                            "18:00:08.000 d3", "18:00:09.000 b1"};
    // The slot ends at 18:00:10, in the first item of the second pass.
    QTest::newRow("graceful: the item, then the lead-out")
        << "graceful" << start + QStringList{"18:00:10.000 b2", "18:00:11.000 b3", "18:00:12.000 c1",
                                             "18:00:13.000 c2", "18:00:14.000 c3", "18:00:15.000 dark"};
    QTest::newRow("finish-loop: the pass, then the lead-out")
        << "finish-loop" << start + QStringList{"18:00:10.000 b2", "18:00:11.000 b3", "18:00:12.000 d1",
                                                "18:00:13.000 d2", "18:00:14.000 d3", "18:00:15.000 c1",
                                                "18:00:16.000 c2", "18:00:17.000 c3", "18:00:18.000 dark"};
    QTest::newRow("hard: dark at once") << "hard" << start + QStringList{"18:00:10.000 dark"};
}

void TestShowPlayer::stopModes()
{
    QFETCH(QString, stop);
    QFETCH(QStringList, frames);
    Rig rig;
    const Show show =
        rig.show(kPlaylist, {QStringLiteral(R"("start":"18:00","end":"18:00:10","stop":"%1")").arg(stop)});
    rig.setWall("2026-12-24 17:59:58.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:30.000"));
    QCOMPARE(rig.sink.take(), frames);
    QCOMPARE(rig.log.first(), "start: \"P\" (schedule[0]) at 18:00:00, until 18:00:10");
    QVERIFY2(rig.log.filter("stop: \"P\" at 18:00:10, " + stop).size() == 1, qPrintable(rig.log.join('\n')));
    QVERIFY(rig.log.last().startsWith("dark: \"P\" has ended; next at Fri 2026-12-25 18:00:00"));
}

void TestShowPlayer::joinsASlotUnderWayFromItsItems()
{
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"18:00","end":"18:00:09","stop":"hard")"});
    // Started (a power cut ended) well into the slot.
    rig.setWall("2026-12-24 18:00:04.250");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:12.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:04.250 b1", "18:00:05.250 b2", "18:00:06.250 b3", "18:00:07.250 d1", "18:00:08.250 d2",
                          "18:00:09.000 dark"}));
    QCOMPARE(rig.log.first(), "start: \"P\" (schedule[0]) joined at 18:00:04 from its items, until 18:00:09");
}

void TestShowPlayer::aMissingPatternOrSongIsSkipped()
{
    Rig rig;
    rig.write("song.ogg", "OggS");
    const Show show =
        rig.show(R"("items":[{"pattern":"gone.LTP"},{"pattern":"b.LTP","interval":1000,"audio":"nosong.ogg"},
                                           {"pattern":"d.LTP","interval":1000}])",
                 {R"("start":"18:00","end":"18:00:05","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:06.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 d1", "18:00:01.000 d2", "18:00:02.000 d3", "18:00:03.000 dark"}));
    const QString base = QDir(rig.dir.path()).absolutePath() + '/';
    QCOMPARE(rig.log.mid(1, 3),
             (QStringList{"skipped: items[0] gone.LTP: Cannot open file " + base + "gone.LTP",
                          "skipped: items[1] b.LTP: cannot play the song: no such song file: " + base + "nosong.ogg",
                          "item: items[2] d.LTP, 3 steps of 1000 ms"}));
}

void TestShowPlayer::nothingPlayableIsNoHang()
{
    Rig rig;
    const Show show = rig.show(R"("items":[{"pattern":"gone.LTP"},{"pattern":"lost.LTP"}],
                                  "leadOut":[{"pattern":"c.LTP","interval":500}],"loop":true)",
                               {R"("start":"18:00","end":"19:00")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:30:00.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 c1", "18:00:00.500 c2", "18:00:01.000 c3", "18:00:01.500 dark"}));
    QVERIFY(rig.log.contains("no item of \"P\" could be played"));
}

void TestShowPlayer::waitsDarkAndPlaysTheNextDay()
{
    Rig rig;
    const Show show = rig.show(R"("items":[{"pattern":"b.LTP","interval":1000}],"loop":true)",
                               {R"("start":"23:59:58","end":"00:00:01","stop":"hard")"});
    rig.setWall("2026-12-24 12:00:00.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-26 00:00:05.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"23:59:58.000 b1", "23:59:59.000 b2", "00:00:00.000 b3", "00:00:01.000 dark",
                          "23:59:58.000 b1", "23:59:59.000 b2", "00:00:00.000 b3", "00:00:01.000 dark"}));
    // Dark hours cost a few wake-ups, not one a second.
    QVERIFY2(rig.wakes < 20, qPrintable(QString::number(rig.wakes)));
}

void TestShowPlayer::aPlaylistThatEndsStaysDarkUntilTheSlotIsOver()
{
    Rig rig;
    const Show show =
        rig.show(R"("items":[{"pattern":"b.LTP","interval":1000}])", {R"("start":"18:00","end":"18:00:10")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:30.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 b1", "18:00:01.000 b2", "18:00:02.000 b3", "18:00:03.000 dark"}));
}

void TestShowPlayer::aHigherSlotCutsInAndTheOtherResumes()
{
    Rig rig;
    const Show show = rig.show(kPlaylist,
                               {R"("start":"18:00","end":"18:00:20","stop":"hard")",
                                R"("start":"18:00:05","end":"18:00:08","stop":"hard","priority":2)"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:11.000"));
    QCOMPARE(
        rig.sink.take(),
        (QStringList{"18:00:00.000 a1", "18:00:01.000 a2", "18:00:02.000 a3", "18:00:03.000 b1", "18:00:04.000 b2",
                     // the higher one, from its lead-in: the player was there when it began
                     "18:00:05.000 dark", "18:00:05.000 a1", "18:00:06.000 a2", "18:00:07.000 a3",
                     // the first goes on, from its items
                     "18:00:08.000 dark", "18:00:08.000 b1", "18:00:09.000 b2", "18:00:10.000 b3", "18:00:11.000 d1"}));
    QVERIFY(rig.log.contains("start: \"P\" (schedule[0]) at 18:00:08 from its items, until 18:00:20"));
}

void TestShowPlayer::durationAndOverridesShapeAnItem()
{
    Rig rig;
    // Rows 2..3 of b every 400 ms for 1.5 s (the last step is cut short), then c once at its file's speed (101 ms).
    const Show show = rig.show(R"("items":[{"pattern":"b.LTP","start":2,"interval":400,"duration":"1500ms"},
                                           {"pattern":"c.LTP"}])",
                               {R"("start":"18:00","end":"18:00:10")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:03.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 b2", "18:00:00.400 b3", "18:00:00.800 b2", "18:00:01.200 b3", "18:00:01.500 c1",
                          "18:00:01.601 c2", "18:00:01.702 c3", "18:00:01.803 dark"}));
}

void TestShowPlayer::aLateWakeUpNeverShiftsTheSteps()
{
    Rig rig;
    const Show show =
        rig.show(R"("items":[{"pattern":"b.LTP","interval":1000},{"pattern":"d.LTP","interval":1000}],"loop":true)",
                 {R"("start":"18:00","end":"18:01","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:01.000"));
    // A busy machine wakes the player 2.3 s late: the row the clock has
    // reached plays, in the item the clock has reached, and the steps after
    // it keep their moments.
    rig.clock.advance(milliseconds(3300));
    rig.player.wake();
    QVERIFY(rig.runUntil("2026-12-24 18:00:06.000"));
    QCOMPARE(
        rig.sink.take(),
        (QStringList{"18:00:00.000 b1", "18:00:01.000 b2", "18:00:04.300 d2", "18:00:05.000 d3", "18:00:06.000 b1"}));
}

void TestShowPlayer::theWallClockSetAheadOrBack()
{
    Rig rig;
    const Show show = rig.show(R"("items":[{"pattern":"b.LTP","interval":1000}],"loop":true)",
                               {R"("start":"18:00","end":"18:00:30","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:01.000"));
    // Set ahead by 4.5 s: one frame, the row the wall clock says; no run of steps.
    rig.wall.offset += milliseconds(4500);
    QVERIFY(rig.runUntil("2026-12-24 18:00:07.000"));
    QCOMPARE(
        rig.sink.take(),
        (QStringList{"18:00:00.000 b1", "18:00:01.000 b2", "18:00:05.500 b3", "18:00:06.000 b1", "18:00:07.000 b2"}));
    QVERIFY(rig.log.contains("the clock was set ahead by 4.500 s: the show follows it"));
    // Set back by 3 s: the row stays until the wall clock comes back to its next step.
    rig.wall.offset -= seconds(3);
    QVERIFY(rig.runUntil("2026-12-24 18:00:09.000"));
    QCOMPARE(rig.sink.take(), (QStringList{"18:00:08.000 b3", "18:00:09.000 b1"}));
}

void TestShowPlayer::reloadKeepsAnUnchangedSlotPlaying()
{
    Rig rig;
    const Show show =
        rig.show(kPlaylist, {R"("start":"18:00","end":"18:00:10","stop":"hard")", R"("start":"20:00","end":"21:00")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:04.500"));
    // Another entry changed, a key added: nothing of the slot playing.
    Show changed = show;
    changed.unknown.insert("note", "the second entry moved");
    changed.schedule[1].start.seconds += 1800;
    rig.player.setShow(changed);
    QVERIFY(rig.runUntil("2026-12-24 18:00:07.000"));
    QCOMPARE(rig.sink.take().mid(4),
             (QStringList{"18:00:04.000 b2", "18:00:05.000 b3", "18:00:06.000 d1", "18:00:07.000 d2"}));
    QVERIFY(rig.log.contains("reloaded: \"P\" plays on, unchanged"));
}

void TestShowPlayer::reloadOfAChangedSlotStartsItAgain()
{
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"18:00","end":"18:00:10","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:04.500"));
    const Show changed = rig.show(R"("items":[{"pattern":"d.LTP","interval":1000}],"loop":true)",
                                  {R"("start":"18:00","end":"18:00:10","stop":"hard")"});
    rig.player.setShow(changed);
    QVERIFY(rig.runUntil("2026-12-24 18:00:06.000"));
    QCOMPARE(rig.sink.take().mid(4),
             (QStringList{"18:00:04.000 b2", "18:00:04.500 dark", "18:00:04.500 d1", "18:00:05.500 d2"}));
    QVERIFY(rig.log.contains("reloaded: \"P\" changed, so it ends here"));
}

void TestShowPlayer::onePlaylistOnItsOwn()
{
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"03:00","end":"04:00")"});
    rig.setWall("2026-12-24 12:00:00.000");
    QVERIFY(!rig.player.playPlaylist(show, "Q"));
    QVERIFY(rig.player.playPlaylist(show, "P"));
    QVERIFY(rig.runUntil("2026-12-24 12:00:30.000"));
    // Once through, the loop notwithstanding; then finished, dark.
    QCOMPARE(rig.sink.take(),
             (QStringList{"12:00:00.000 a1", "12:00:01.000 a2", "12:00:02.000 a3", "12:00:03.000 b1", "12:00:04.000 b2",
                          "12:00:05.000 b3", "12:00:06.000 d1", "12:00:07.000 d2", "12:00:08.000 d3", "12:00:09.000 c1",
                          "12:00:10.000 c2", "12:00:11.000 c3", "12:00:12.000 dark"}));
    QVERIFY(rig.player.finished());
    QCOMPARE(rig.log.first(), "start: \"P\" now, once through");
}

void TestShowPlayer::aStopGoesDarkAtOnce()
{
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"18:00","end":"19:00")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:01.200"));
    rig.player.stopDark();
    QCOMPARE(rig.sink.take(), (QStringList{"18:00:00.000 a1", "18:00:01.000 a2", "18:00:01.200 dark"}));
    QVERIFY(rig.player.finished());
    QCOMPARE(rig.player.wake(), ClockTime::max());
    QVERIFY(rig.sink.frames.isEmpty());
}

void TestShowPlayer::anItemsStepsFollowItsSong()
{
    Rig rig;
    const Show show = songThenPlainShow(rig);
    rig.setWall("2026-12-24 17:59:58.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 17:59:59.500"));
    // Opened a second ahead of the slot, off the thread that plays.
    QCOMPARE(rig.songs.takeEvents(), QStringList{"prepare song.ogg"});
    QVERIFY(rig.runUntil("2026-12-24 18:00:06.000"));
    // The start row at once; the steps where the song says, as it reaches
    // the ears 50 ms after it was played; the item as long as its song
    // (2.2 s), and the next on its moment counted from the slot's start.
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 b1", "18:00:00.550 b1", "18:00:00.800 b2", "18:00:01.050 b3", "18:00:01.300 b1",
                          "18:00:01.550 b2", "18:00:01.800 b3", "18:00:02.050 b1", "18:00:02.200 d1", "18:00:03.200 d2",
                          "18:00:04.200 d3", "18:00:05.200 dark"}));
    QCOMPARE(rig.songs.takeEvents(), (QStringList{"take song.ogg", "play song.ogg", "retire", "closed song.ogg"}));
    QCOMPARE(rig.log.at(1), "item: items[0] b.LTP, 7 steps of 250 ms, with the song song.ogg for 2.200 s");
}

// The output's delay moves every step of a song by it (its music file as
// it is): the song is heard that much later than its device reports it, or
// the lamps light that much later than it is heard (below 0). The item's
// steps are those that begin within the song.
void TestShowPlayer::anItemsStepsAreHeardAfterTheOutputsDelay_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("steps");
    QTest::newRow("none") << 0 << QStringList{"18:00:00.000 b1", "18:00:00.550 b1", "18:00:00.800 b2",
                                              "18:00:01.050 b3", "18:00:01.300 b1", "18:00:01.550 b2",
                                              "18:00:01.800 b3", "18:00:02.050 b1", "18:00:02.200 d1"}
                          << 7;
    QTest::newRow("heard 300 ms late") << 300 << QStringList{"18:00:00.000 b1", "18:00:00.850 b1", "18:00:01.100 b2",
                                                             "18:00:01.350 b3", "18:00:01.600 b1", "18:00:01.850 b2",
                                                             "18:00:02.100 b3", "18:00:02.200 d1"}
                                       << 6;
    QTest::newRow("lamps 200 ms slower") << -200 << QStringList{"18:00:00.000 b1", "18:00:00.350 b1", "18:00:00.600 b2",
                                                                "18:00:00.850 b3", "18:00:01.100 b1", "18:00:01.350 b2",
                                                                "18:00:01.600 b3", "18:00:01.850 b1", "18:00:02.100 b2",
                                                                "18:00:02.200 d1"}
                                         << 8;
}

void TestShowPlayer::anItemsStepsAreHeardAfterTheOutputsDelay()
{
    QFETCH(int, delayMs);
    QFETCH(QStringList, frames);
    QFETCH(int, steps);
    Rig rig;
    rig.player.setOutputDelay(milliseconds(delayMs));
    const Show show = songThenPlainShow(rig);
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:02.500"));
    QCOMPARE(rig.sink.take(), frames);
    QCOMPARE(rig.log.at(1),
             QStringLiteral("item: items[0] b.LTP, %1 steps of 250 ms, with the song song.ogg for 2.200 s").arg(steps));
}

void TestShowPlayer::aSongItemEndsOnTheSlotsDeadline()
{
    Rig rig;
    rig.write("song.ogg", "OggS");
    rig.write("short.ogg", "OggS");
    rig.songs.lengths.insert("short.ogg", milliseconds(1500));
    // Two passes of b on the song, a second a step: 6 s, however long the
    // song; a song shorter than the passes ends its item.
    const Show show = rig.show(R"("items":[{"pattern":"b.LTP","interval":1000,"audio":"song.ogg","repeat":2},
                                           {"pattern":"d.LTP","interval":1000,"audio":"short.ogg","repeat":2}])",
                               {R"("start":"18:00","end":"18:00:30","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.900");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:10.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 b1", "18:00:00.050 b1", "18:00:01.050 b2", "18:00:02.050 b3", "18:00:03.050 b1",
                          "18:00:04.050 b2", "18:00:05.050 b3", "18:00:06.000 d1", "18:00:06.050 d1", "18:00:07.050 d2",
                          "18:00:07.500 dark"}));
    // The next song is opened while the one before plays, and each is let go when its item ends.
    QCOMPARE(rig.songs.takeEvents(),
             (QStringList{"prepare song.ogg", "take song.ogg", "play song.ogg", "prepare short.ogg", "retire",
                          "closed song.ogg", "take short.ogg", "play short.ogg", "retire", "closed short.ogg"}));
}

void TestShowPlayer::aHardStopEndsTheSongWithTheLights()
{
    Rig rig;
    rig.write("song.ogg", "OggS");
    const Show show = rig.show(R"("items":[{"pattern":"b.LTP","interval":1000,"audio":"song.ogg"}],"loop":true)",
                               {R"("start":"18:00","end":"18:00:03","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.900");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:05.000"));
    QCOMPARE(
        rig.sink.take(),
        (QStringList{"18:00:00.000 b1", "18:00:00.050 b1", "18:00:01.050 b2", "18:00:02.050 b3", "18:00:03.000 dark"}));
    QCOMPARE(rig.songs.takeEvents().mid(1),
             (QStringList{"take song.ogg", "play song.ogg", "prepare song.ogg", "retire", "closed song.ogg"}));
    // And a stop of the player (a signal) likewise.
    Rig stopped;
    stopped.write("song.ogg", "OggS");
    stopped.setWall("2026-12-24 17:59:59.900");
    stopped.begin(
        stopped.show(R"("items":[{"pattern":"b.LTP","audio":"song.ogg"}])", {R"("start":"18:00","end":"19:00")"}));
    QVERIFY(stopped.runUntil("2026-12-24 18:00:01.000"));
    stopped.songs.takeEvents();
    stopped.player.stopDark();
    QCOMPARE(stopped.sink.frames.last(), "18:00:01.000 dark");
    QCOMPARE(stopped.songs.takeEvents(), (QStringList{"retire", "closed song.ogg"}));
}

void TestShowPlayer::withoutSongsAnItemKeepsItsOwnTime()
{
    Rig rig(false);
    rig.write("b.rvmusic", R"({"format":"rivelta-music","version":1,"audio":"song.ogg","stepLengthMs":250})");
    // Not even there: without songs it is not looked for.
    const Show show = rig.show(R"("items":[{"pattern":"b.LTP","interval":1000},
                                           {"pattern":"d.LTP","interval":1000,"audio":"gone.ogg"}])",
                               {R"("start":"18:00","end":"18:00:30","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:07.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"18:00:00.000 b1", "18:00:01.000 b2", "18:00:02.000 b3", "18:00:03.000 d1", "18:00:04.000 d2",
                          "18:00:05.000 d3", "18:00:06.000 dark"}));
    QVERIFY(rig.songs.events.isEmpty());
}

void TestShowPlayer::daysTheClockChanges()
{
    // Spring forward in Amsterdam: 02:00 becomes 03:00, so a slot at 02:30
    // starts at the jump, its steps counted from there.
    Rig spring;
    spring.setWall("2026-03-29 01:59:58.000");
    spring.begin(spring.show(R"("items":[{"pattern":"b.LTP","interval":1000}],"loop":true)",
                             {R"("start":"02:30","end":"03:30","stop":"hard")"}));
    QVERIFY(spring.runUntil("2026-03-29 03:00:02.000"));
    QCOMPARE(spring.sink.take(), (QStringList{"03:00:00.000 b1", "03:00:01.000 b2", "03:00:02.000 b3"}));
    QCOMPARE(spring.log.first(), "start: \"P\" (schedule[0]) at 03:00:00, until 03:30:00");

    // Fall back: 03:00 becomes 02:00 again, and the slot at 02:30 plays once.
    Rig fall;
    fall.setWall("2026-10-25 01:30:00.000");
    fall.begin(fall.show(R"("items":[{"pattern":"b.LTP","interval":20000}],"loop":true)",
                         {R"("start":"02:30","end":"02:31","stop":"hard")"}));
    QVERIFY(fall.runUntil("2026-10-25 04:00:00.000"));
    QCOMPARE(fall.sink.take(),
             (QStringList{"02:30:00.000 b1", "02:30:20.000 b2", "02:30:40.000 b3", "02:31:00.000 dark"}));
}

void TestShowPlayer::pageCommandsDuringASlot_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("told");
    // At 18:00:04.500, while b2 plays; the slot would end at 18:00:10. Where
    // the page ends what plays, the slot stays over until its end.
    QTest::newRow("graceful stop: the item, the lead-out")
        << "graceful"
        << QStringList{"18:00:05.000 b3", "18:00:06.000 c1", "18:00:07.000 c2", "18:00:08.000 c3", "18:00:09.000 dark"}
        << "stop: \"P\" from the web page, graceful: the item plays to its end, then the lead-out";
    QTest::newRow("hard stop: dark at once")
        << "hard" << QStringList{"18:00:04.500 dark"} << "stop: \"P\" from the web page, hard: dark at once";
    QTest::newRow("another playlist in its place")
        << "play" << QStringList{"18:00:04.500 d1", "18:00:05.500 d2", "18:00:06.500 d3", "18:00:07.500 dark"}
        << "start: \"Q\" now, from the web page";
    QTest::newRow("next item at once") << "next"
                                       << QStringList{"18:00:04.500 d1",  "18:00:05.500 d2", "18:00:06.500 d3",
                                                      "18:00:07.500 b1",  "18:00:08.500 b2", "18:00:09.500 b3",
                                                      "18:00:10.000 dark"}
                                       << "next: items[0] b.LTP ends here, from the web page";
}

void TestShowPlayer::pageCommandsDuringASlot()
{
    QFETCH(QString, command);
    QFETCH(QStringList, frames);
    QFETCH(QString, told);
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"18:00","end":"18:00:10","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:59.000");
    rig.begin(show);
    QVERIFY(rig.runUntil("2026-12-24 18:00:04.500"));
    QCOMPARE(rig.sink.take().size(), 5);
    if (command == "play")
        rig.player.playNow(pagePlaylist(false));
    else if (command == "next")
        QVERIFY(rig.player.skipItem());
    else
        QVERIFY(rig.player.stopNow(command == "hard" ? StopMode::Hard : StopMode::Graceful));
    QVERIFY(rig.runUntil("2026-12-24 18:00:30.000"));
    QCOMPARE(rig.sink.take(), frames);
    QVERIFY2(rig.log.contains(told), qPrintable(rig.log.join('\n')));
    QVERIFY(!rig.player.finished());
    QVERIFY(!rig.player.run());
}

void TestShowPlayer::aPlaylistOfThePageGivesWayToTheNextSlot()
{
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"18:00","end":"18:00:02","stop":"hard")"});
    rig.setWall("2026-12-24 17:59:55.000");
    rig.begin(show);
    QVERIFY(!rig.player.run());
    QVERIFY(!rig.player.stopNow(StopMode::Hard) && !rig.player.skipItem());
    rig.player.playNow(pagePlaylist(true));
    QCOMPARE(rig.player.run()->playlist().name, "Q");
    QCOMPARE(rig.player.itemName(), "items[0]");
    QVERIFY(rig.runUntil("2026-12-24 18:00:03.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"17:59:55.000 d1", "17:59:56.000 d2", "17:59:57.000 d3", "17:59:58.000 d1", "17:59:59.000 d2",
                          "18:00:00.000 dark", "18:00:00.000 a1", "18:00:01.000 a2", "18:00:02.000 dark"}));
    QVERIFY(rig.log.contains("stop: \"Q\" gives way to the schedule"));
    QVERIFY(rig.log.contains("start: \"P\" (schedule[0]) at 18:00:00, until 18:00:02"));
}

void TestShowPlayer::onePlaylistStoppedFromThePagePlaysAgain()
{
    Rig rig;
    const Show show = rig.show(kPlaylist, {R"("start":"03:00","end":"04:00")"});
    rig.setWall("2026-12-24 12:00:00.000");
    QVERIFY(rig.player.playPlaylist(show, "P"));
    QVERIFY(rig.runUntil("2026-12-24 12:00:01.500"));
    QVERIFY(rig.player.stopNow(StopMode::Hard));
    QVERIFY(rig.player.finished());
    rig.player.playNow(pagePlaylist(false));
    QVERIFY(!rig.player.finished());
    QVERIFY(rig.runUntil("2026-12-24 12:00:10.000"));
    QCOMPARE(rig.sink.take(),
             (QStringList{"12:00:00.000 a1", "12:00:01.000 a2", "12:00:01.500 dark", "12:00:01.500 d1",
                          "12:00:02.500 d2", "12:00:03.500 d3", "12:00:04.500 dark"}));
    QVERIFY(rig.player.finished());
}

QTEST_GUILESS_MAIN(TestShowPlayer)
#include "tst_show_player.moc"
