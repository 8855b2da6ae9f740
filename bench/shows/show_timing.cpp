// SPDX-License-Identifier: GPL-3.0-or-later
// Timing harness (not a test): two rivelta-play processes run one show file
// whose entry starts a few seconds ahead; a plugin notes the wall clock at
// every step. It reports how late the first step comes after the second the
// schedule names, how late the steps after it come after theirs, how late
// the hard stop's dark frame comes after the end, and how far apart the two
// players' steps are. The second player is started half a second after the
// first: what they agree on is the schedule, not their start.
// Usage: show_timing [seconds a slot, default 10] [interval ms, default 20] [slots, default 3] [realtime]
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Stamps = std::vector<long long>; // wall clock, nanoseconds since 1970

struct Spread
{
    double mean = 0, p99 = 0, max = 0; // microseconds
};

Spread spreadOf(std::vector<double> us)
{
    Spread s;
    if (us.empty())
        return s;
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us)
        sum += v;
    s.mean = sum / double(us.size());
    s.p99 = us[std::min(us.size() - 1, size_t(std::ceil(0.99 * double(us.size()))) - 1)];
    s.max = us.back();
    return s;
}

Stamps readStamps(const QString &path)
{
    Stamps stamps;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd())
            stamps.push_back(f.readLine().trimmed().toLongLong());
    return stamps;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QProcess *startPlayer(const QTemporaryDir &dir, const QString &name, bool realtime)
{
    auto *player = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RIVELTA_TICK_STAMPS", dir.filePath(name + ".txt"));
    env.insert("RIVELTA_TICK_CLOCK", "realtime");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    player->setProcessEnvironment(env);
    player->setStandardErrorFile(dir.filePath(name + ".log"));
    QStringList args{dir.filePath("show.rvshow"), "-p", BENCH_TICK_STAMP_PLUGIN};
    if (realtime)
        args << "--realtime";
    player->start(RIVELTA_PLAY, args);
    if (!player->waitForStarted())
        qFatal("cannot start %s", RIVELTA_PLAY);
    return player;
}

struct Run
{
    long long start = 0; // the slot's start and end, nanoseconds since 1970
    long long end = 0;
    Stamps a, b;
};

Run runSlot(const QTemporaryDir &dir, int seconds, int intervalMs, bool realtime)
{
    Run run;
    const qint64 startSec = QDateTime::currentSecsSinceEpoch() + 3;
    run.start = startSec * 1'000'000'000LL;
    run.end = (startSec + seconds) * 1'000'000'000LL;
    const auto timeOf = [](qint64 s) {
        return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString("HH:mm:ss").toUtf8();
    };
    writeFile(
        dir.filePath("show.rvshow"),
        R"({"format":"rivelta-show","version":1,"playlists":[{"name":"P","items":[{"pattern":"steps.LTP","interval":)"
            + QByteArray::number(intervalMs) + R"(}],"loop":true}],"schedule":[{"playlist":"P","start":")"
            + timeOf(startSec) + R"(","end":")" + timeOf(startSec + seconds) + R"(","stop":"hard"}]})");
    QProcess *a = startPlayer(dir, "a", realtime);
    QThread::msleep(500);
    QProcess *b = startPlayer(dir, "b", realtime);
    while (QDateTime::currentMSecsSinceEpoch() < run.end / 1'000'000 + 1000)
        QThread::msleep(100);
    for (QProcess *p : {a, b}) {
        p->terminate();
        p->waitForFinished(10000);
        delete p;
    }
    run.a = readStamps(dir.filePath("a.txt"));
    run.b = readStamps(dir.filePath("b.txt"));
    return run;
}

// Each frame is taken for the step due last before it: a late wake-up plays
// the row the clock has reached (steps it passed over send no frame of their
// own), so a frame's lateness is measured from the moment of its own step.
void report(const std::vector<Run> &runs, int intervalMs)
{
    const long long interval = intervalMs * 1'000'000LL;
    std::vector<double> firstLate, stepLate, darkLate, apart;
    size_t frames = 0, steps = 0;
    for (const Run &r : runs) {
        std::map<long long, long long> byStep[2];
        int side = 0;
        for (const Stamps *s : {&r.a, &r.b}) {
            // The dark frame a player sends when it starts, long before the slot, is no step.
            const auto first = std::find_if(s->begin(), s->end(), [&](long long t) { return t >= r.start - interval; });
            if (first != s->end())
                firstLate.push_back(double(*first - r.start) / 1000.0);
            for (const long long t : Stamps(first, s->end())) {
                if (t >= r.end + interval) // the dark frame of the stop signal
                    break;
                if (t >= r.end) {
                    darkLate.push_back(double(t - r.end) / 1000.0);
                    break;
                }
                const long long k = (t - r.start) / interval;
                stepLate.push_back(double(t - r.start - k * interval) / 1000.0);
                byStep[side][k] = t;
                ++frames;
            }
            ++side;
        }
        steps += size_t((r.end - r.start) / interval);
        for (const auto &[k, t] : byStep[0])
            if (const auto other = byStep[1].find(k); other != byStep[1].end())
                apart.push_back(std::abs(double(t - other->second)) / 1000.0);
    }
    const auto row = [](const char *name, const std::vector<double> &us) {
        const Spread s = spreadOf(us);
        std::printf("%-36s %8zu %10.1f %10.1f %10.1f\n", name, us.size(), s.mean, s.p99, s.max);
    };
    std::printf("%-36s %8s %10s %10s %10s\n", "microseconds", "count", "mean", "p99", "max");
    row("first step after the slot's second", firstLate);
    row("each frame after its step's moment", stepLate);
    row("hard stop's dark after the end", darkLate);
    row("two players apart, step for step", apart);
    std::printf("(%zu runs; %zu frames of %zu steps per player)\n", runs.size(), frames / 2, steps);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    const int intervalMs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const int slotCount = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    const bool realtime = argc > 4 && QByteArray(argv[4]) == "realtime";
    qputenv("TZ", "UTC");
    QTemporaryDir dir;
    QByteArray pattern = QByteArray(32, '1') + "\r\n";
    for (int r = 0; r < 8; ++r)
        pattern += QByteArray(32, '0').replace(r, 1, "1") + "\r\n";
    writeFile(dir.filePath("steps.LTP"), pattern + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=8\r\n");
    std::printf("show slot timing: %d slot(s) of %d s, a step every %d ms, two players\n", slotCount, seconds,
                intervalMs);
    std::fflush(stdout);
    std::vector<Run> runs;
    for (int i = 0; i < slotCount; ++i)
        runs.push_back(runSlot(dir, seconds, intervalMs, realtime));
    report(runs, intervalMs);
    return 0;
}
