// SPDX-License-Identifier: GPL-3.0-or-later
// The real rivelta-play running a show file: its slot starts on the second
// the schedule says and ends dark, one playlist plays on its own and ends,
// SIGHUP reads the file again, a bad file is refused at the start.
#include "player_process.h"

#include <QDateTime>
#include <QtTest>

namespace {

// Times of day in the player's zone, which the test sets.
const QByteArray kZone = "UTC";

QString clockTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

void useZone(PlayerProcess &player)
{
    QProcessEnvironment env = player.process().processEnvironment();
    env.insert("TZ", QString::fromLatin1(kZone));
    player.process().setProcessEnvironment(env);
}

// A show of one looping playlist (the pattern lights channel 1, 2, 3 on its
// rows, a step every 100 ms) and one entry.
QString writeShow(PlayerProcess &player, const QString &entry, const QByteArray &extra = {})
{
    player.writePattern({"1", "01", "001"});
    return player.writeFile("evening.rvshow",
                            R"({"format":"rivelta-show","version":1,)" + extra + R"(
        "playlists":[{"name":"P","items":[{"pattern":"show.LTP","interval":100}],"loop":true}],
        "schedule":[{"playlist":"P",)"
                                + entry.toUtf8() + "}]}");
}

// The values of the last frame the recorder (8 channels) was sent: both its
// passes, 8 + 32 calls of datain.
QList<int> lastFrame(const QStringList &log)
{
    QList<int> values;
    for (qsizetype i = log.size() - 1; i >= 0 && values.size() < 40; --i)
        if (log[i].startsWith("datain "))
            values.prepend(log[i].section(' ', 2, 2).toInt());
    return values;
}

} // namespace

class TestPlayerShow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aSlotStartsOnItsSecondAndItsHardStopLeavesItDark();
    void onePlaylistPlaysAndTheProgramEnds();
    void hangupReadsTheShowAgain();
    void aBadShowIsRefusedWithItsPath();
};

void TestPlayerShow::initTestCase()
{
    qputenv("TZ", kZone);
}

void TestPlayerShow::aSlotStartsOnItsSecondAndItsHardStopLeavesItDark()
{
    PlayerProcess player;
    useZone(player);
    // The slot starts on the second three seconds from now and lasts two.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 3);
    const QDateTime end = start.addSecs(2);
    const QString show = writeShow(
        player, QStringLiteral(R"("start":"%1","end":"%2","stop":"hard")").arg(clockTime(start), clockTime(end)));
    player.start({show, "-p", testPlugin("BRX_Recorder")});

    // The first step reaches the plugin at the start: watched through its log
    // file, so only loosely here (the benchmark measures it exactly).
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("datain 1 1"), 10000);
    const qint64 lateMs = start.msecsTo(QDateTime::currentDateTime());
    QVERIFY2(lateMs > -50 && lateMs < 1000, qPrintable(QString::number(lateMs)));

    // After the end: dark, and the player waits for tomorrow's slot.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > end.addMSecs(500), 10000);
    QCOMPARE(lastFrame(player.log()), QList<int>(40, 0));
    QCOMPARE(player.process().state(), QProcess::Running);
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitCode(), 0);
    QCOMPARE(player.log().mid(player.log().size() - 2), (QStringList{"done", "unload"}));
    player.readOutput();
    const QString err = player.err();
    QVERIFY2(err.contains(
                 QStringLiteral("start: \"P\" (schedule[0]) at %1, until %2").arg(clockTime(start), clockTime(end))),
             qPrintable(err));
    QVERIFY2(err.contains("item: items[0] show.LTP, 3 steps of 100 ms"), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("stop: \"P\" at %1, hard: dark at once").arg(clockTime(end))),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("dark: \"P\" has ended; next at ")), qPrintable(err));
}

void TestPlayerShow::onePlaylistPlaysAndTheProgramEnds()
{
    PlayerProcess player;
    useZone(player);
    const QString show = writeShow(player, R"("start":"03:00","end":"04:00")");
    QCOMPARE(player.run({show, "--playlist", "P", "-p", testPlugin("BRX_Recorder")}), 0);
    // Once through the three rows, then dark, then the plugin freed.
    const QStringList log = player.log();
    QCOMPARE(log.filter(QRegularExpression("^datain [1-3] 1$")).size(), 6); // each row, in both passes
    QCOMPARE(lastFrame(log.mid(0, log.size() - 2)), QList<int>(40, 0));
    QVERIFY2(player.err().contains("start: \"P\" now, once through"), qPrintable(player.err()));
    QVERIFY2(player.err().contains("dark: \"P\" has ended"), qPrintable(player.err()));

    PlayerProcess unknown;
    QCOMPARE(unknown.run({writeShow(unknown, R"("start":"03:00","end":"04:00")"), "--playlist", "Q"}), 2);
    QVERIFY2(unknown.err().contains("rivelta-play: evening.rvshow has no playlist named \"Q\""),
             qPrintable(unknown.err()));
}

void TestPlayerShow::hangupReadsTheShowAgain()
{
    PlayerProcess player;
    useZone(player);
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QStringLiteral(R"("start":"%1","end":"%2","stop":"hard")")
                              .arg(clockTime(now.addSecs(-10)), clockTime(now.addSecs(120)));
    const QString show = writeShow(player, entry);
    player.start({show, "-p", testPlugin("BRX_Recorder")});
    const auto errSays = [&](const QString &text) {
        player.readOutput();
        return player.err().contains(text);
    };
    QTRY_VERIFY_WITH_TIMEOUT(errSays(") joined at "), 10000); // the slot under way

    player.writeFile("evening.rvshow", R"({"format":"rivelta-show","version":2})");
    player.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(errSays("reload refused: evening.rvshow has 1 problem, the running show goes on"), 10000);
    QVERIFY(errSays("rivelta-play: evening.rvshow: version: 2 is newer than this program reads (1)"));
    QVERIFY(!errSays("dark:"));

    writeShow(player, entry, R"("note":"reloaded",)");
    player.signal(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(errSays("reloaded: \"P\" plays on, unchanged"), 10000);
    QCOMPARE(player.process().state(), QProcess::Running);
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitCode(), 0);
    QCOMPARE(lastFrame(player.log().mid(0, player.log().size() - 2)), QList<int>(40, 0));
}

void TestPlayerShow::aBadShowIsRefusedWithItsPath()
{
    PlayerProcess player;
    const QString show = writeShow(player, R"("start":"sunset+15x","end":"22:00")");
    QCOMPARE(player.run({show, "-p", testPlugin("BRX_Recorder")}), 2);
    QVERIFY2(player.err().startsWith("rivelta-play: evening.rvshow: schedule[0].start: \"sunset+15x\" is not a time"),
             qPrintable(player.err()));
    QVERIFY(player.log().isEmpty()); // no plugin was loaded
}

QTEST_GUILESS_MAIN(TestPlayerShow)
#include "tst_player_show.moc"
