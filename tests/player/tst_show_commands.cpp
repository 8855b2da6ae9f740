// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play --check and --next: what they print and how they exit, in
// this process and once through the real program.
#include "player_process.h"
#include "show_commands.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace rivelta;

namespace {

// Runs the two show commands on small shows written to temporary folders and compares their text
// and status exactly, or by its start where the rest may vary. Most tests call the command
// functions in this process and read the answer's status, output and error text. The last test
// starts the real program instead, to see the same results arrive as exit codes and printed lines.
// Expected times are local ones, so the time zone has to be set before a test runs.
const QByteArray kPattern = QByteArray(32, '1') + "\r\n" + QByteArray(32, '0') + "\r\n";

// Puts start unescaped into the first schedule entry, so a caller can pass a good time or a broken
// one. The raw string ends right after the opening quote of that value and the next one begins
// with its closing quote. The unknown key "colour" is there to draw a note, and the Thursday entry
// overlaps the first with a higher priority.
QByteArray showText(const QByteArray &start)
{
    return R"({"format":"rivelta-show","version":1,"site":{"latitude":52.37,"longitude":4.90},
      "playlists":[{"name":"Evening","items":[{"pattern":"a.LTP","audio":"a.ogg"},{"pattern":"b.LTP"}],"colour":1}],
      "schedule":[{"playlist":"Evening","start":")"
        + start + R"(","end":"22:00","until":"2027-01-06"},
                  {"playlist":"Evening","start":"20:00","end":"21:00","priority":3,"days":["thu"]}]})";
}

// Owns a temporary directory that is deleted with it, so a Folder must outlive each command that
// reads its paths.
class Folder
{
public:
    // Returns the full path. The QFile closes on return, which flushes the bytes before the caller
    // hands the path to a command.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        // A short write aborts the whole run, since a later mismatch would hide the real cause.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return f.fileName();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Qt Test calls initTestCase first, then the other slots; each builds its own files, so the tests
// share nothing but the time zone.
class TestShowCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checkFindsNothingInAGoodShow();
    void checkNamesEveryProblem();
    void checkOfAFileThatIsNoShow();
    void nextListsTheSlotsWithSunsetWorkedOut();
    void nextOfABrokenShow();
    void nextWhenNothingIsLeft();
    void theProgramExitsAsItSays();
};

void TestShowCommands::initTestCase()
{
    qputenv("TZ", "Europe/Amsterdam");
    // Makes the C library take up the new TZ; the expected CET times depend on it.
    tzset();
}

void TestShowCommands::checkFindsNothingInAGoodShow()
{
    Folder folder;
    folder.write("a.LTP", kPattern);
    folder.write("b.LTP", kPattern);
    folder.write("a.ogg", "OggS");
    const CommandAnswer a = checkShowCommand(folder.write("evening.rvshow", showText("sunset+15m")));
    // The note about "colour" is printed but does not count as a problem, so the status stays 0.
    QCOMPARE(a.status, 0);
    QCOMPARE(a.out,
             "evening.rvshow: note: playlists[0].colour: unknown key, kept as it is\n"
             "evening.rvshow: no problems\n");
    QVERIFY(a.err.isEmpty());
}

void TestShowCommands::checkNamesEveryProblem()
{
    // Leaves out a.ogg and b.LTP, so two of the three named files are missing and the count is 2,
    // without the note.
    Folder folder;
    folder.write("a.LTP", kPattern);
    const QString show = folder.write("evening.rvshow", showText("sunset+15m"));
    // The messages name missing files by absolute path, which differs on each run.
    const QString base = QFileInfo(show).absolutePath() + '/';
    const CommandAnswer a = checkShowCommand(show);
    QCOMPARE(a.status, 2);
    QCOMPARE(a.out,
             "evening.rvshow: playlists[0].items[0].audio: Cannot open file " + base
                 + "a.ogg\n"
                   "evening.rvshow: playlists[0].items[1].pattern: Cannot open file "
                 + base
                 + "b.LTP\n"
                   "evening.rvshow: note: playlists[0].colour: unknown key, kept as it is\n"
                   "evening.rvshow: 2 problems\n");
}

void TestShowCommands::checkOfAFileThatIsNoShow()
{
    Folder folder;
    // The show's own problems come first; its files are not looked at then.
    const CommandAnswer a = checkShowCommand(folder.write("evening.rvshow", showText("sunset+15x")));
    QCOMPARE(a.status, 2);
    QCOMPARE(a.out,
             "evening.rvshow: schedule[0].start: \"sunset+15x\" is not a time (HH:MM, HH:MM:SS, or sunrise or "
             "sunset with an offset such as sunset+15m)\n"
             "evening.rvshow: note: playlists[0].colour: unknown key, kept as it is\n"
             "evening.rvshow: 1 problem\n");
    // Compares the first line alone, leaving whatever follows it open. The input is one character
    // long, so the error is at column 2.
    QCOMPARE(checkShowCommand(folder.write("x.rvshow", "{")).out.section('\n', 0, 0),
             "x.rvshow: the file is not JSON: unterminated object at line 1, column 2");
}

void TestShowCommands::nextListsTheSlotsWithSunsetWorkedOut()
{
    Folder folder;
    const QString show = folder.write("evening.rvshow", showText("sunset+15m"));
    const Moment thursdayAfternoon = QDateTime(QDate(2026, 12, 24), QTime(17, 0)).toSecsSinceEpoch();
    // At 17:00 the sunset slot is already under way, and it still comes first. The 20:00 entry
    // splits it, giving 16:46 to 20:00, 20:00 to 21:00 and 21:00 to 22:00, then Friday's slot as
    // the fourth.
    const CommandAnswer a = nextSlotsCommand(show, 4, thursdayAfternoon);
    QCOMPARE(a.status, 0);
    const QStringList lines = a.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // Sunset in Amsterdam on 24 December 2026 is at 16:31, within the almanac's minute.
    QVERIFY2(lines[0].startsWith("Thu 2026-12-24 16:4")
                 && lines[0].endsWith(
                     "CET  to  Thu 2026-12-24 20:00:00 CET  Evening  (schedule[0]: sunset+15m to 22:00), playing now"),
             qPrintable(lines[0]));
    // The weekday, the date and their spaces take 15 characters, so the 8 from there are the time.
    // Sunset at 16:31 plus 15 minutes gives 16:46, with a minute allowed either way.
    const QTime start = QTime::fromString(lines[0].mid(15, 8), "HH:mm:ss");
    QVERIFY2(qAbs(start.secsTo(QTime(16, 46))) <= 60, qPrintable(start.toString()));
    QCOMPARE(lines[1],
             "Thu 2026-12-24 20:00:00 CET  to  Thu 2026-12-24 21:00:00 CET  Evening  (schedule[1]: 20:00 to 21:00)");
    QCOMPARE(lines[2],
             "Thu 2026-12-24 21:00:00 CET  to  Thu 2026-12-24 22:00:00 CET  Evening  (schedule[0]: sunset+15m "
             "to 22:00), goes on from its items after a slot of higher priority");
    QVERIFY2(lines[3].startsWith("Fri 2026-12-25 16:4"), qPrintable(lines[3]));
}

void TestShowCommands::nextOfABrokenShow()
{
    Folder folder;
    const CommandAnswer a = nextSlotsCommand(folder.write("evening.rvshow", showText("dusk")), 3, 0);
    QCOMPARE(a.status, 2);
    // Here the problems go to the error text and the output stays empty, whereas the check prints
    // them as its output.
    QVERIFY(a.out.isEmpty());
    QVERIFY2(a.err.startsWith("evening.rvshow: schedule[0].start: \"dusk\" is not a time"), qPrintable(a.err));
}

void TestShowCommands::nextWhenNothingIsLeft()
{
    Folder folder;
    const QString show = folder.write("evening.rvshow", R"({"format":"rivelta-show","version":1,
      "playlists":[{"name":"A","items":[{"pattern":"a.LTP"}]}],
      "schedule":[{"playlist":"A","start":"18:00","end":"19:00","until":"2026-01-06"}]})");
    // The entry's last day is 6 January and the search starts on 1 February. An empty list is an
    // answer, not an error, so the status is 0.
    const CommandAnswer a = nextSlotsCommand(show, 3, QDateTime(QDate(2026, 2, 1), QTime(12, 0)).toSecsSinceEpoch());
    QCOMPARE(a.status, 0);
    QCOMPARE(a.out, "evening.rvshow: nothing is scheduled in the three years from Sun 2026-02-01 12:00:00 CET\n");
}

void TestShowCommands::theProgramExitsAsItSays()
{
    PlayerProcess player;
    const QString show = player.writeFile("evening.rvshow", showText("sunset+15x"));
    QCOMPARE(player.run({"--check", show}), 2);
    QVERIFY2(player.out().startsWith("evening.rvshow: schedule[0].start: \"sunset+15x\" is not a time"),
             qPrintable(player.out()));

    PlayerProcess lister;
    QProcessEnvironment env = lister.process().processEnvironment();
    // Overrides the zone for this child process alone; the test's own stays Amsterdam.
    env.insert("TZ", "America/New_York");
    lister.process().setProcessEnvironment(env);
    const QString good = lister.writeFile("evening.rvshow", showText("sunset+15m"));
    QCOMPARE(lister.run({"--next", "2", "--at", "2026-11-01T12:00", good}), 0);
    const QStringList lines = lister.out().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The site's sunset (Amsterdam, 16:2x UTC) in New York's clock, the day it fell back.
    QVERIFY2(lines[0].startsWith("Sun 2026-11-01 11:") && lines[0].contains(" EST  to  Sun 2026-11-01 22:00:00 EST"),
             qPrintable(lines[0]));
}

// Needs no display, as no GUI application is created. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestShowCommands)
#include "tst_show_commands.moc"
