// SPDX-License-Identifier: GPL-3.0-or-later
// Timing harness (not a test): rivelta-play's tick period beside a plain
// clock_nanosleep loop, in the same run. For one interval (1 ms unless
// given) it runs, idle and then with two busy loops (`yes > /dev/null`):
// the sleep loop, the player, and the player with --realtime; each for the
// given seconds. The player runs as the real program with a 32-channel
// plugin that notes the moment of every tick.
// Usage: player_timing [seconds, default 10] [interval ms, default 1]
#include "period_stats.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Figures
{
    QString name;
    bench::PeriodStats stats;
};

// Reads one count of nanoseconds a line, the form in which the stamp plugin writes them, as time
// points of the bench clock. A file that cannot be opened gives an empty vector, which runPlayer
// turns into all-zero figures.
std::vector<Clock::time_point> readStamps(const QString &path)
{
    std::vector<Clock::time_point> stamps;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return stamps;
    while (!f.atEnd())
        stamps.emplace_back(std::chrono::nanoseconds(f.readLine().trimmed().toLongLong()));
    return stamps;
}

bench::PeriodStats runPlayer(const QTemporaryDir &dir, milliseconds interval, seconds length, bool realtime)
{
    const QString stamps = dir.filePath("stamps.txt");
    // Each run uses the same path. Without this, a player that wrote nothing would be credited
    // with the stamps of the run before.
    QFile::remove(stamps);
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The plugin reads this variable in BRX_done, so the file appears only as the player finishes,
    // not while it ticks.
    env.insert("RIVELTA_TICK_STAMPS", stamps);
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{dir.filePath("show.LTP"),
                     "-p",
                     BENCH_TICK_STAMP_PLUGIN,
                     "--interval",
                     QString::number(interval.count()),
                     "--for",
                     QString("%1s").arg(length.count()),
                     "-q"};
    if (realtime)
        args << "--realtime";
    player.start(RIVELTA_PLAY, args);
    // The 30 s on top leave room for starting and shutting down: a 10 s run is given up to 40 s.
    player.waitForFinished(int(length.count()) * 1000 + 30000);
    const std::vector<Clock::time_point> ticks = readStamps(stamps);
    if (ticks.empty())
        return {};
    // The run is taken from first to last tick, so the time the process needs to start and exit
    // stays out of the nominal figure.
    return bench::periodStats(ticks, {}, ticks.front(), ticks.back(), interval);
}

// Forks count children that each turn into `yes`. The pids go to stopBusyLoops, which has to end
// them.
std::vector<pid_t> startBusyLoops(int count)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child inherits the harness's stdout; left there, the output of `yes` would flood
            // the table.
            std::freopen("/dev/null", "w", stdout);
            execlp("yes", "yes", static_cast<char *>(nullptr));
            // Reached only when execlp fails. _exit ends the child without running the exit
            // handlers it copied from the harness.
            _exit(127);
        }
        pids.push_back(pid);
    }
    return pids;
}

void stopBusyLoops(const std::vector<pid_t> &pids)
{
    for (pid_t pid : pids) {
        kill(pid, SIGTERM);
        // Collects the ended child, so no zombie is left and the loop is gone before the next
        // step.
        waitpid(pid, nullptr, 0);
    }
}

// Sets a run against the sleep loop of the same set. The loop's own row is compared with itself,
// so it reads 1.000 and +0.0000; a loop without periods has mean 0, and the ratio is then printed
// as 0.
void printRow(const QString &name, const bench::PeriodStats &s, const bench::PeriodStats &loop)
{
    std::printf("%-26s %7zu %9.4f %9.4f %9.4f %9.3f %+9.4f\n", qPrintable(name), s.ticks, s.meanMs, s.medianMs, s.p99Ms,
                loop.meanMs > 0 ? s.meanMs / loop.meanMs : 0.0, s.p99Ms - loop.p99Ms);
}

void runSet(const QString &load, const QTemporaryDir &dir, milliseconds interval, seconds length)
{
    // The load is read before the runs. As a one-minute average it lags, so right after the busy
    // loops start it still mostly shows the idle set.
    std::printf("\n%s (load average %.2f), interval %lld ms, %lld s a run\n", qPrintable(load), bench::loadAverage(),
                (long long)interval.count(), (long long)length.count());
    std::printf("%-26s %7s %9s %9s %9s %9s %9s\n", "run", "ticks", "mean ms", "median", "p99", "mean/loop", "p99-loop");
    Clock::time_point begin, end;
    const std::vector<Clock::time_point> wakes = bench::sleepLoop(interval, length, &begin, &end);
    const bench::PeriodStats loop = bench::periodStats(wakes, {}, begin, end, interval);
    printRow("clock_nanosleep loop", loop, loop);
    std::fflush(stdout);
    printRow("rivelta-play", runPlayer(dir, interval, length, false), loop);
    std::fflush(stdout);
    printRow("rivelta-play --realtime", runPlayer(dir, interval, length, true), loop);
    // Besides showing the row at once, this empties the buffer before main forks the busy loops; a
    // child would otherwise inherit unwritten rows and its freopen could print them again.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const seconds length(argc > 1 ? std::atoi(argv[1]) : 10);
    const milliseconds interval(argc > 2 ? std::atoi(argv[2]) : 1);
    QTemporaryDir dir;
    QFile show(dir.filePath("show.LTP"));
    if (!show.open(QIODevice::WriteOnly))
        return 1;
    // The two middle rows are complements, so each of the 32 positions differs from one to the
    // other.
    show.write(QByteArray(32, '1')
               + "\r\n10101010101010101010101010101010\r\n"
                 "01010101010101010101010101010101\r\n"
               + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=2\r\n");
    // Closing flushes the buffered text, so the player, a separate process, finds the whole file.
    show.close();

    runSet("idle", dir, interval, length);
    const std::vector<pid_t> busy = startBusyLoops(2);
    runSet("two busy loops", dir, interval, length);
    stopBusyLoops(busy);
    return 0;
}
