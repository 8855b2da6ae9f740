// SPDX-License-Identifier: GPL-3.0-or-later
// The real rivelta-play: exit statuses, the end of a show by each signal and
// by its end condition, the plugin the editor saved, and what it links.
#include "player_process.h"
#include "settings_names.h"
#include "settings_store.h"

#include <QtTest>

#include <chrono>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

// "@NAME" stands for the test plugin NAME, "%show" for a good pattern,
// "%badvalue" and "%nul" for two bad ones.
QStringList expand(const QStringList &args, PlayerProcess &player)
{
    QStringList out;
    for (const QString &a : args) {
        if (a.startsWith('@'))
            out << testPlugin(a.mid(1));
        else if (a == "%show")
            out << player.writePattern({"1", "01", "001"});
        else if (a == "%badvalue")
            out << player.writeFile("bad.LTP",
                                    QByteArray(32, '1') + "\r\n" + QByteArray(32, '0') + "\r\n*Speed=fast\r\n");
        else if (a == "%nul")
            out << player.writeFile("nul.LTP", QByteArray(32, '1') + QByteArray("\r\n0\0001\r\n", 7));
        else
            out << a;
    }
    return out;
}

// The rows the recorder saw, from the values of its 32-channel passes: the
// channel lit in each tick (0 for none).
QList<int> litChannelPerTick(const QStringList &log)
{
    QList<int> lit;
    int channel = 0, litNow = 0;
    for (const QString &line : log) {
        if (!line.startsWith("datain "))
            continue;
        const QStringList parts = line.split(' ');
        const int c = parts[1].toInt();
        if (c < channel && channel == 32) { // a new tick's first pass begins
            lit << litNow;
            litNow = 0;
        }
        channel = c;
        if (parts[2] != "0")
            litNow = c;
    }
    if (channel == 32)
        lit << litNow;
    return lit;
}

// Texts as the editor saves them, in the player's settings folder.
void saveEditorSettings(const PlayerProcess &player, const QList<std::pair<QString, QString>> &values)
{
    qputenv("XDG_CONFIG_HOME", player.configDir().toLocal8Bit());
    rivelta::SettingsStore store;
    if (!store.openKey(rivelta::settings::kKeyPath, true))
        qFatal("cannot open the settings");
    for (const auto &[name, value] : values)
        store.writeText(name, value);
}

} // namespace

class TestPlayerProcess : public QObject
{
    Q_OBJECT
private slots:
    void exitStatuses_data();
    void exitStatuses();
    void loopsPlayEveryRowInOrderThenEnd();
    void eachSignalEndsTheShowDark_data();
    void eachSignalEndsTheShowDark();
    void aBurstOfSignalsEndsTheShowDark();
    void aSecondSignalEndsAHangingShutdownAtOnce();
    void oneSignalEndsAShutdownThatHangsAfterTheShowEnded();
    void realtimeSaysWhichPriorityItGot();
    void theEditorsLastPluginIsTheDefault();
    void aPluginThatCrashedTheEditorIsNotLoaded();
    void linksNoDisplayLibrary();
    void aPluginsStatusIsToldAtTheStartAndWhenItChanges_data();
    void aPluginsStatusIsToldAtTheStartAndWhenItChanges();
    void aPluginWithoutStatusIsNotWarnedOf();
};

void TestPlayerProcess::exitStatuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");     // on standard error, or on standard output for status 0
    QTest::addColumn<QStringList>("logTail"); // the recorder's last lines; empty: never loaded

    const QStringList dark{"done", "unload"};
    QTest::newRow("help") << QStringList{"--help"} << 0 << "NAME\n    rivelta-play" << QStringList{};
    QTest::newRow("version") << QStringList{"--version"} << 0 << "rivelta-play " << QStringList{};
    QTest::newRow("unknown option") << QStringList{"%show", "--fast"} << 2 << "rivelta-play: Unknown option 'fast'."
                                    << QStringList{};
    QTest::newRow("speed out of range") << QStringList{"%show", "-p", "@BRX_Recorder", "--speed", "900"} << 2
                                        << "rivelta-play: --speed must be 0 to 800, not 900" << QStringList{};
    QTest::newRow("no such pattern") << QStringList{"missing.LTP", "-p", "@BRX_Recorder"} << 2
                                     << "rivelta-play: Cannot open file missing.LTP" << QStringList{};
    QTest::newRow("bad value") << QStringList{"%badvalue", "-p", "@BRX_Recorder"} << 2
                               << "'fast' is not a valid integer value" << QStringList{};
    QTest::newRow("zero byte") << QStringList{"%nul", "-p", "@BRX_Recorder"} << 2 << "rivelta-play: " << QStringList{};
    QTest::newRow("no such plugin") << QStringList{"%show", "-p", "@BRX_Missing"} << 3
                                    << "rivelta-play: Cannot open file " << QStringList{};
    // The editor's words for a failed load, then the loader's or the plugin's reason.
    QTest::newRow("not a library") << QStringList{"%show", "-p", "@BRX_Broken"} << 3
                                   << "The file is damaged or not a valid BRX plugin. " + testPlugin("BRX_Broken")
            + ": invalid ELF header"
                                   << QStringList{};
    QTest::newRow("an entry point missing")
        << QStringList{"%show", "-p", "@BRX_NoGetname"} << 3
        << "not a valid BRX plugin. The library does not export BRX_getname" << QStringList{"getnch", "unload"};
    QTest::newRow("second plugin broken") << QStringList{"%show", "-p", "@BRX_Recorder", "-p", "@BRX_Broken"} << 3
                                          << "BRX_Broken.so: An error occurred while loading the BRXP." << dark;
    QTest::newRow("init throws") << QStringList{"%show", "-p", "@BRX_ThrowInit"} << 3
                                 << "not a valid BRX plugin. The output plugin \"Recorder\" failed in BRX_init: "
                                    "BRX_init refused"
                                 << QStringList{"init", "unload"};
    QTest::newRow("datain throws") << QStringList{"%show", "-p", "@BRX_ThrowDatain", "--interval", "5"} << 3
                                   << "BRX_datain refused" << QStringList{"datain 1 1", "done", "unload"};
    QTest::newRow("done throws") << QStringList{"%show", "-p", "@BRX_ThrowDone", "--loops", "1", "--interval", "2"} << 3
                                 << "rivelta-play: Error : Could not free BRX plugin: Recorder" << dark;
    QTest::newRow("ends by duration") << QStringList{"%show",      "-p", "@BRX_Recorder", "--for", "300ms",
                                                     "--interval", "5"}
                                      << 0 << "" << dark;
    QTest::newRow("list plugin") << QStringList{"--list-plugin", "@BRX_Recorder"} << 0
                                 << "name: Recorder\nchannels: 8\n"
                                 << QStringList{"getname", "init", "done", "unload"};
    QTest::newRow("list broken plugin") << QStringList{"--list-plugin", "@BRX_Broken"} << 3
                                        << "not a valid BRX plugin. " + testPlugin("BRX_Broken")
            + ": invalid ELF header" << QStringList{};
}

void TestPlayerProcess::exitStatuses()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, logTail);
    PlayerProcess player;
    QCOMPARE(player.run(expand(args, player)), status);
    const QString shown = status == 0 ? player.out() : player.err();
    QVERIFY2(shown.contains(message), qPrintable(shown));
    const QStringList log = player.log();
    if (logTail.isEmpty())
        QVERIFY2(log.isEmpty(), qPrintable(log.join(", ")));
    else
        QCOMPARE(log.mid(log.size() - logTail.size()), logTail);
}

void TestPlayerProcess::loopsPlayEveryRowInOrderThenEnd()
{
    PlayerProcess player;
    const QString show = player.writePattern({"1", "01", "001", "0001"}, "*Start=2\r\n*Stop=4\r\n*Speed=0\r\n");
    QCOMPARE(player.run({show, "-p", testPlugin("BRX_Recorder"), "--loops", "2", "--interval", "2", "-v"}), 0);
    const QStringList log = player.log();
    QCOMPARE(log.mid(0, 4), (QStringList{"load", "getnch", "getname", "init"}));
    QCOMPARE(log.mid(log.size() - 2), (QStringList{"done", "unload"}));
    // Rows 2 to 4 twice: the first tick plays the start row, the last the
    // stop row. A late tick carries the steps that came due, so on a busy
    // machine fewer than six ticks may play them (8 + 32 calls each).
    const QList<int> ticks = litChannelPerTick(log);
    QCOMPARE(log.count() - 6, ticks.size() * 40);
    QVERIFY2(ticks.size() >= 2 && ticks.size() <= 6, qPrintable(QString::number(ticks.size())));
    QCOMPARE(ticks.first(), 2);
    QCOMPARE(ticks.last(), 4);
    // -v writes the last figures even though standard error is no terminal.
    QVERIFY2(player.err().contains("row 4  loop 2  0:00:00  period mean "), qPrintable(player.err()));
}

void TestPlayerProcess::eachSignalEndsTheShowDark_data()
{
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestPlayerProcess::eachSignalEndsTheShowDark()
{
    QFETCH(int, signo);
    PlayerProcess player;
    player.start(expand({"%show", "-p", "@BRX_Recorder", "--interval", "5", "-q"}, player));
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("datain 1 1"), 10000);
    player.signal(signo);
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.process().exitCode(), 0);
    const QStringList log = player.log();
    QCOMPARE(log.mid(log.size() - 2), (QStringList{"done", "unload"}));
    QVERIFY(log.mid(log.size() - 3, 1).first().startsWith("datain "));
}

// A double Ctrl+C, a supervisor that sends TERM twice: 50 signals within
// microseconds are one request, and every show still ends dark.
void TestPlayerProcess::aBurstOfSignalsEndsTheShowDark()
{
    constexpr int kRuns = 20;
    int dark = 0;
    qint64 longestBurstUs = 0;
    for (int run = 0; run < kRuns; ++run) {
        PlayerProcess player;
        player.start(expand({"%show", "-p", "@BRX_Recorder", "--interval", "5", "-q"}, player));
        QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("datain 1 1"), 10000);
        // Paced by the shortest sleep, so that the signals do not all merge
        // into one pending signal before the player takes the first; the
        // burst still lasts milliseconds, far less than a second.
        const pid_t pid = pid_t(player.process().processId());
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; i < 50; ++i) {
            ::kill(pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::microseconds(1));
        }
        longestBurstUs = qMax(longestBurstUs, burst.nsecsElapsed() / 1000);
        QVERIFY(player.process().waitForFinished(10000));
        const QStringList log = player.log();
        const bool exited = player.process().exitStatus() == QProcess::NormalExit;
        if (exited && player.process().exitCode() == 0 && log.mid(log.size() - 2) == QStringList{"done", "unload"})
            ++dark;
        else
            qInfo("run %d: %s %d, the recorder's last lines: %s", run, exited ? "exit status" : "killed by signal",
                  player.process().exitCode(), qPrintable(log.mid(log.size() - 2).join(", ")));
    }
    qInfo("%d of %d bursts of 50 SIGTERMs (each within %lld us) ended dark", dark, kRuns, longestBurstUs);
    QCOMPARE(dark, kRuns);
}

void TestPlayerProcess::aSecondSignalEndsAHangingShutdownAtOnce()
{
    PlayerProcess player;
    player.start(expand({"%show", "-p", "@BRX_SlowDone", "--interval", "5"}, player));
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("datain 1 1"), 10000);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    player.signal(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("done"), 10000); // BRX_done now takes 30 s
    player.signal(SIGTERM);                                         // within the second: the same request again
    // The second a blackout gets before it counts as stuck.
    QTest::qWait(qMax(qint64(0), 1100 - sinceFirst.elapsed()));
    QCOMPARE(player.process().state(), QProcess::Running);
    QElapsedTimer toExit;
    toExit.start();
    player.signal(SIGINT);
    QVERIFY(player.process().waitForFinished(10000));
    qInfo("the late signal ended the stuck shutdown in %lld ms", toExit.elapsed());
    QCOMPARE(player.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.process().exitCode(), 128 + SIGINT);
    QVERIFY(!player.log().contains("unload"));
}

// The show reached its end condition, then BRX_done hung: nobody sent a
// first signal, so the one a supervisor sends must end it.
void TestPlayerProcess::oneSignalEndsAShutdownThatHangsAfterTheShowEnded()
{
    PlayerProcess player;
    player.start(expand({"%show", "-p", "@BRX_SlowDone", "--loops", "1", "--interval", "2"}, player));
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("done"), 10000); // BRX_done now takes 30 s
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.process().exitCode(), 128 + SIGTERM);
    QVERIFY(!player.log().contains("unload"));
}

namespace {

// The real-time priorities of the process's threads that have one, from
// /proc: rt_priority and policy are the 40th and 41st fields of a thread's
// stat line, counted after the name's closing parenthesis from the 3rd.
QList<int> realtimePriorities(qint64 pid)
{
    QList<int> priorities;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + "/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).trimmed().split(' ');
        if (fields.size() > 38 && fields[38].toInt() == SCHED_FIFO)
            priorities << fields[37].toInt();
    }
    return priorities;
}

} // namespace

// As root, whose RLIMIT_RTPRIO is 0, the output thread still gets 50; -v
// says what was granted, and it is what the thread has.
void TestPlayerProcess::realtimeSaysWhichPriorityItGot()
{
    PlayerProcess player;
    player.start(expand({"%show", "-p", "@BRX_Recorder", "--interval", "5", "--realtime", "-v"}, player));
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("datain 1 1"), 10000);
    const QList<int> priorities = realtimePriorities(player.process().processId());
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    player.readOutput();
    const QRegularExpressionMatch granted =
        QRegularExpression("real-time scheduling: SCHED_FIFO priority ([0-9]+)").match(player.err());
    if (!granted.hasMatch()) {
        QVERIFY2(player.err().contains("real-time scheduling is not allowed ("), qPrintable(player.err()));
        QVERIFY(priorities.isEmpty());
        QSKIP("this system grants no real-time scheduling");
    }
    // The output thread, and any thread it started since.
    QVERIFY(!priorities.isEmpty());
    for (int priority : priorities)
        QCOMPARE(priority, granted.captured(1).toInt());
    if (geteuid() == 0)
        QCOMPARE(priorities.first(), 50);
}

void TestPlayerProcess::theEditorsLastPluginIsTheDefault()
{
    PlayerProcess player;
    saveEditorSettings(player, {{rivelta::settings::kBRXPFilename, testPlugin("BRX_Recorder")}});
    const QString settings = player.configDir() + "/Rivelta/settings.conf";
    const QByteArray before = [&] {
        QFile f(settings);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());
    QCOMPARE(player.run(expand({"%show", "--loops", "1", "--interval", "2"}, player)), 0);
    const QStringList log = player.log();
    QCOMPARE(log.value(0), QString("load"));
    QCOMPARE(log.mid(log.size() - 2), (QStringList{"done", "unload"}));
    // Read, never written: no reload mark.
    QFile after(settings);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestPlayerProcess::aPluginThatCrashedTheEditorIsNotLoaded()
{
    PlayerProcess player;
    saveEditorSettings(player,
                       {{rivelta::settings::kBRXPFilename, testPlugin("BRX_Recorder")},
                        {rivelta::settings::kBRXPReloading, testPlugin("BRX_Recorder")}});
    QCOMPARE(player.run(expand({"%show", "--loops", "1", "--interval", "2"}, player)), 3);
    QVERIFY2(player.err().contains("was not loaded this time"), qPrintable(player.err()));
    QVERIFY(player.log().isEmpty());
}

// A plugin that says its output goes nowhere is warned of before the show,
// even with -q, and its line is told again when it changes; the show plays
// on all the same.
void TestPlayerProcess::aPluginsStatusIsToldAtTheStartAndWhenItChanges_data()
{
    QTest::addColumn<bool>("showFile");
    QTest::newRow("a pattern") << false;
    QTest::newRow("a show file's playlist") << true;
}

void TestPlayerProcess::aPluginsStatusIsToldAtTheStartAndWhenItChanges()
{
    QFETCH(bool, showFile);
    PlayerProcess player;
    const QString statusFile = player.filePath("status");
    const auto answer = [&](const QByteArray &codeAndLine) { player.writeFile("status", codeAndLine + '\n'); };
    QProcessEnvironment env = player.process().processEnvironment();
    env.insert("RIVELTA_RECORDER_STATUS", statusFile);
    player.process().setProcessEnvironment(env);
    answer("1 Rig: not configured: nothing is sent");
    QStringList args = expand({"%show", "-p", "@BRX_Status", "--interval", "5", "-q"}, player);
    if (showFile) {
        args[0] = player.writeFile("evening.rvshow", R"({"format":"rivelta-show","version":1,
            "playlists":[{"name":"P","items":[{"pattern":"show.LTP","interval":5,"duration":"1h"}]}],"schedule":[]})");
        args = QStringList{args[0], "--playlist", "P", "-p", args[2], "-q"};
    }
    player.start(args);
    QTRY_VERIFY_WITH_TIMEOUT(
        (player.readOutput(), player.err().contains("rivelta-play: warning: Rig: not configured: nothing is sent\n")),
        10000);
    QTRY_VERIFY_WITH_TIMEOUT(player.log().contains("datain 1 1"), 10000); // it plays
    answer("0 Rig: sending");
    QTRY_VERIFY_WITH_TIMEOUT((player.readOutput(), player.err().contains("rivelta-play: Rig: sending\n")), 10000);
    answer("3 Rig: failing: the lamp is gone");
    QTRY_VERIFY_WITH_TIMEOUT(
        (player.readOutput(), player.err().contains("rivelta-play: Rig: failing: the lamp is gone\n")), 10000);
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    player.readOutput();
    QCOMPARE(player.process().exitCode(), 0);
    // Each once: said when it changed, not at every read.
    // (A show file's player tells its items between them.)
    const QStringList rigLines = player.err().split(u'\n').filter(QStringLiteral("Rig:"));
    QCOMPARE(rigLines.join(u'\n') + u'\n',
             QStringLiteral("rivelta-play: warning: Rig: not configured: nothing is sent\n"
                            "rivelta-play: Rig: sending\n"
                            "rivelta-play: Rig: failing: the lamp is gone\n"));
}

void TestPlayerProcess::aPluginWithoutStatusIsNotWarnedOf()
{
    PlayerProcess player;
    QCOMPARE(player.run(expand({"%show", "-p", "@BRX_Recorder", "--loops", "1", "--interval", "2", "-q"}, player)), 0);
    QCOMPARE(player.err(), QString());
}

void TestPlayerProcess::linksNoDisplayLibrary()
{
    // What the player itself asks for: no display library. (An unoptimised
    // build keeps the tempo library, whose codecs bring X11 in behind it
    // without ever opening a display; Qt's GUI never comes in at all.)
    QProcess readelf;
    readelf.start("readelf", {"-d", RIVELTA_PLAY});
    QVERIFY(readelf.waitForFinished(10000));
    const QString direct = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    QVERIFY2(direct.contains("libQt6Core"), qPrintable(direct));
    for (const char *library : {"libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libEGL", "libwayland"})
        QVERIFY2(!direct.contains(library), qPrintable(direct));

    QProcess ldd;
    ldd.start("ldd", {RIVELTA_PLAY});
    QVERIFY(ldd.waitForFinished(10000));
    const QString all = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(all.contains("libQt6Core"), qPrintable(all));
    for (const char *library : {"libQt6Gui", "libQt6Widgets"})
        QVERIFY2(!all.contains(library), qPrintable(all));
}

QTEST_GUILESS_MAIN(TestPlayerProcess)
#include "tst_player_process.moc"
