// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's commands on the real player's output side, on a simulated
// clock with a recording sink: what the page asks is queued and wakes the
// clock, the output thread carries it out at its next wake, and what
// plays is published for the page.
#include "pattern.h"
#include "recording_sink.h"
#include "row_store.h"
#include "show_engine.h"
#include "show_run.h"
#include "simulated_clock.h"
#include "web_bridge.h"
#include "web_control.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using namespace rivelta;

namespace {

// The output side runs here without a thread or a real wait. A command given to the bridge is
// queued and the waker called; the control applies it to the engine when the test makes a pass,
// and then publishes the new status. Player holds the whole set-up and offers two passes, step for
// a deadline and woken for a command alone. Effects must therefore be read after a pass, while the
// answer to a command is there at once.
const ClockTime kT0 = ClockTime(100h);

// Step rows 1..steps, row r lights channel r; then the trailing row.
QByteArray patternFile(int steps, int start, int stop, int lit = 0)
{
    QByteArray text = QByteArray(32, '1') + "\r\n";
    for (int r = 1; r <= steps; ++r) {
        QByteArray row(32, '0');
        // Channel n is character n - 1. Without `lit`, row 3 sets index 2, so there may be at most
        // 32 steps; with `lit` 32 each step row sets index 31 instead.
        row[(lit ? lit : r) - 1] = '1';
        text += row + "\r\n";
    }
    // The speed gives 11 ms, unlike the 10 ms Player sets on the engine, so a test can tell which
    // of the two is in force.
    text += QByteArray(32, '0') + "\r\n*Start=" + QByteArray::number(start) + "\r\n*Stop=" + QByteArray::number(stop)
        + "\r\n*Speed=790\r\n";
    return text;
}

// A failed QVERIFY in here marks the test as failed but returns only from this helper; the caller
// carries on. The file is closed, and its bytes written out, when `file` goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The player's output side with the page's bridge, in a folder of its own.
struct Player
{
    Player()
    {
        // The same four steps exist twice: as a file for commands that name it, and as rows in
        // memory for the show that is already running.
        writeFile(dir.filePath("show.LTP"), patternFile(4, 1, 4));
        RowStore rows;
        rows.append(QByteArray(32, '1'));
        for (int r = 1; r <= 4; ++r) {
            QByteArray row(32, '0');
            row[r - 1] = '1';
            rows.append(row);
        }
        rows.appendZeros();
        pattern.replaceRows(std::move(rows));
        pattern.setStartRow(1);
        pattern.setStopRow(4);
        engine.setPattern(&pattern);
        engine.setInterval(10ms);
        // The waker only counts. The test itself decides when the output side wakes, so it can
        // look at the state between a command and its effect. The lambda keeps `this`, so a Player
        // must stay where it was built.
        bridge.setWaker([this] { ++wakes; });
        // The limits are at their defaults, so a show ends only when a command ends it.
        run.begin(limits);
    }
    // One pass of the output thread's loop at its next deadline.
    void step()
    {
        // The clock goes to the next deadline but never back, and at most one second ahead. That
        // cap matters once the show has stopped: the next wake is then ClockTime::max(), and
        // jumping there would leave no time for a later show.
        clock.setNow(std::max(clock.now(), std::min(run.nextWake(), clock.now() + 1s)));
        // Requests come before the due step, so a pattern asked for between two passes plays its
        // first row in the very next one. Publishing comes last, so that the status shows this
        // pass's row and lamps.
        control.takeRequests();
        run.wake();
        control.afterSteps();
    }
    // A wake for the page's command, with no step due.
    void woken()
    {
        // The clock stands still and the run is not woken, so whatever changes here is the
        // command's doing alone.
        control.takeRequests();
        control.afterSteps();
    }
    web::PlayerStatus status() const { return bridge.status(); }

    // Members are built in this order and destroyed in reverse. The clock, sink and pattern must
    // stay above the engine, and the control below everything it is given.
    QTemporaryDir dir;
    SimulatedClock clock{kT0};
    RecordingSink sink;
    Pattern pattern;
    ShowEngine engine{clock, sink};
    ShowRun run{engine};
    ShowLimits limits;
    WebBridge bridge{QStringLiteral("0.99.1"), dir.filePath("show.LTP")};
    WebControl control{bridge, engine, pattern, run, limits};
    int wakes = 0;
};

bool allDark(const OutputFrame &frame)
{
    return frame == darkFrame();
}

} // namespace

class TestWebControl : public QObject
{
    Q_OBJECT
private slots:
    void whatPlaysIsPublished();
    void hardStopAndBlackoutAreDarkAtOnce_data();
    void hardStopAndBlackoutAreDarkAtOnce();
    void gracefulStopFinishesThePass();
    void playAgainAfterAStop();
    void playAnotherPatternOfTheFolder();
    void patternsTheBridgeRefuses_data();
    void patternsTheBridgeRefuses();
    void whatOnePatternCannotDo();
    void nothingIsTakenWhenTheShowIsNotRunning();
};

void TestWebControl::whatPlaysIsPublished()
{
    Player p;
    // The count is how a reader notices news without comparing whole statuses, so it must rise
    // with a played row.
    const uint64_t before = p.bridge.changeCount();
    p.step();
    web::PlayerStatus status = p.status();
    QCOMPARE(status.state, web::PlayerStatus::State::Playing);
    QCOMPARE(status.row, 1);
    QCOMPARE(status.loop, 1);
    QCOMPARE(status.lamps[0], uint8_t(1));
    QCOMPARE(status.lamps[1], uint8_t(0));
    QCOMPARE(status.pattern, QStringLiteral("show.LTP"));
    QCOMPARE(status.version, QStringLiteral("0.99.1"));
    QVERIFY(p.bridge.changeCount() > before);

    p.step();
    status = p.status();
    QCOMPARE(status.row, 2);
    QCOMPARE(status.lamps[0], uint8_t(0));
    QCOMPARE(status.lamps[1], uint8_t(1));
    // Nothing new, nothing counted.
    const uint64_t now = p.bridge.changeCount();
    p.woken();
    QCOMPARE(p.bridge.changeCount(), now);
}

void TestWebControl::hardStopAndBlackoutAreDarkAtOnce_data()
{
    QTest::addColumn<bool>("blackout");
    QTest::newRow("stop hard") << false;
    QTest::newRow("blackout") << true;
}

void TestWebControl::hardStopAndBlackoutAreDarkAtOnce()
{
    QFETCH(bool, blackout);
    Player p;
    p.step();
    p.step();
    // Stop{true} is the hard stop, dark at once; Stop{false} lets the pass run to its stop row.
    const web::PlayerCommand command =
        blackout ? web::PlayerCommand(web::Blackout{}) : web::PlayerCommand(web::Stop{true});
    QCOMPARE(p.bridge.execute(command).outcome, web::CommandAnswer::Outcome::Taken);
    QCOMPARE(p.wakes, 1);
    p.woken();
    QVERIFY(!p.engine.playing());
    // The frame sent out and the lamps published for the page are separate data, so both are
    // checked for darkness.
    QVERIFY(allDark(p.sink.frames.constLast()));
    QCOMPARE(p.status().state, web::PlayerStatus::State::Stopped);
    QCOMPARE(p.status().lamps, (std::array<uint8_t, web::kLampCount>{}));
    // No more steps come due.
    QCOMPARE(p.run.nextWake(), ClockTime::max());
}

void TestWebControl::gracefulStopFinishesThePass()
{
    Player p;
    p.step(); // row 1
    p.bridge.execute(web::Stop{false});
    // The stop is taken in this pass, yet rows 2 to 4 still play.
    p.step(); // row 2
    p.step(); // row 3
    QVERIFY(p.engine.playing());
    p.step(); // row 4, the stop row: then dark
    QVERIFY(!p.engine.playing());
    // Four passes give five frames: the last pass sends row 4 and then the dark frame, recorded as
    // row 0.
    QCOMPARE(p.sink.takeRows(), (QList<int>{1, 2, 3, 4, 0}));
    QVERIFY(allDark(p.sink.frames.isEmpty() ? darkFrame() : p.sink.frames.constLast()));
    QCOMPARE(p.status().state, web::PlayerStatus::State::Stopped);
}

void TestWebControl::playAgainAfterAStop()
{
    Player p;
    p.step();
    p.step();
    p.bridge.execute(web::Stop{true});
    p.woken();
    // Drops the first show's rows and its dark frame, so that the rows read below belong to the
    // new show. They begin at 1 again rather than going on from row 3.
    p.sink.frames.clear();
    QCOMPARE(p.bridge.execute(web::PlayPattern{QStringLiteral("show.LTP")}).outcome,
             web::CommandAnswer::Outcome::Taken);
    p.step();
    p.step();
    QCOMPARE(p.sink.takeRows(), (QList<int>{1, 2}));
    QCOMPARE(p.status().state, web::PlayerStatus::State::Playing);
}

void TestWebControl::playAnotherPatternOfTheFolder()
{
    Player p;
    QVERIFY(QDir(p.dir.path()).mkdir("more"));
    // Three steps, start row 2, stop row 3, and channel 32 lit in each of them.
    writeFile(p.dir.filePath("more/other.LTP"), patternFile(3, 2, 3, 32));
    p.step();
    QCOMPARE(p.bridge.execute(web::PlayPattern{QStringLiteral("more/other.LTP")}).outcome,
             web::CommandAnswer::Outcome::Taken);
    p.step();
    p.step();
    // The file's own start and stop rows, its own speed (801 - 790 ms).
    QCOMPARE(p.sink.takeRows(), (QList<int>{1, 2, 3}));
    QCOMPARE(p.engine.interval(), ClockDuration(11ms));
    const web::PlayerStatus status = p.status();
    QCOMPARE(status.pattern, QStringLiteral("more/other.LTP"));
    QCOMPARE(status.lamps[31], uint8_t(1));
}

void TestWebControl::patternsTheBridgeRefuses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("reasonHas");
    QTest::newRow("missing") << "gone.LTP" << int(web::CommandAnswer::Outcome::NotFound) << "no pattern \"gone.LTP\"";
    QTest::newRow("a folder") << "more" << int(web::CommandAnswer::Outcome::NotFound) << "no pattern";
    QTest::newRow("a link out of the folder") << "out.LTP" << int(web::CommandAnswer::Outcome::Refused) << "leads out";
    QTest::newRow("damaged") << "damaged.LTP" << int(web::CommandAnswer::Outcome::Refused) << "";
}

void TestWebControl::patternsTheBridgeRefuses()
{
    QFETCH(QString, path);
    QFETCH(int, outcome);
    QFETCH(QString, reasonHas);
    Player p;
    QTemporaryDir elsewhere;
    // The link's target is a sound pattern, so the refusal must come from where it lies and not
    // from what it holds.
    writeFile(elsewhere.filePath("secret.LTP"), patternFile(2, 1, 2));
    QVERIFY(QFile::link(elsewhere.filePath("secret.LTP"), p.dir.filePath("out.LTP")));
    QVERIFY(QDir(p.dir.path()).mkdir("more"));
    // The length is given because a plain C string would end before the zero byte; 15 characters
    // and that byte make 16.
    writeFile(p.dir.filePath("damaged.LTP"), QByteArray("no pattern here\0", 16));
    const web::CommandAnswer answer = p.bridge.execute(web::PlayPattern{path});
    QCOMPARE(int(answer.outcome), outcome);
    QVERIFY2(answer.reason.contains(reasonHas), qPrintable(answer.reason));
    QVERIFY(!answer.reason.isEmpty());
    // A command that is not taken leaves the output thread asleep.
    QCOMPARE(p.wakes, 0);
}

void TestWebControl::whatOnePatternCannotDo()
{
    Player p;
    QCOMPARE(p.bridge.execute(web::PlayPlaylist{QStringLiteral("Evening")}).outcome,
             web::CommandAnswer::Outcome::NotFound);
    // No list is playing, so there is no next item to go to.
    QCOMPARE(p.bridge.execute(web::Next{}).outcome, web::CommandAnswer::Outcome::Refused);
    QCOMPARE(p.bridge.execute(web::SetScheduleEnabled{0, false}).outcome, web::CommandAnswer::Outcome::Refused);
    QCOMPARE(p.wakes, 0);
}

void TestWebControl::nothingIsTakenWhenTheShowIsNotRunning()
{
    Player p;
    // An empty waker means that no show is there to take commands.
    p.bridge.setWaker({});
    const web::CommandAnswer answer = p.bridge.execute(web::Stop{true});
    QCOMPARE(answer.outcome, web::CommandAnswer::Outcome::Refused);
    // The refused command must not stay queued, or a later show would start by obeying it.
    QVERIFY(!p.bridge.takeRequest());
}

QTEST_GUILESS_MAIN(TestWebControl)
#include "tst_web_control.moc"
