// SPDX-License-Identifier: GPL-3.0-or-later
// Timing harness (not a test): the real rivelta-play at 20 ms steps, without
// its web page and with it (--web on 127.0.0.1, ten clients following
// /api/events and one polling /api/status ten times a second), in turns
// within one run; the step period and lateness of each, and the status's
// answer times while the ten follow the events.
// Usage: web_timing [seconds a run, default 20] [interval ms, default 20]
#include "period_stats.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using rivelta::web::test::RawAnswer;
using rivelta::web::test::RawConnection;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kFollowers = 10;

struct Run
{
    bench::PeriodStats periods;
    double lateMedianMs = 0; // a step's moment after its deadline
    double lateP99Ms = 0;
    std::vector<double> statusMs; // answer times of /api/status
    int64_t events = 0;           // received by the followers
};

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

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The page's clients: followers of the events and a poller of the status,
// until stop.
void visit(quint16 port, const std::atomic<bool> &stop, Run &run)
{
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    std::vector<std::unique_ptr<RawConnection>> followers;
    for (int i = 0; i < kFollowers; ++i) {
        followers.push_back(std::make_unique<RawConnection>(port));
        followers.back()->send("GET /api/events HTTP/1.1\r\n" + host + "\r\n");
    }
    std::atomic<int64_t> events{0};
    std::thread reader([&] {
        while (!stop) {
            for (auto &f : followers)
                f->read(milliseconds(1));
        }
        for (auto &f : followers)
            events += f->received().count("data: {");
    });
    // A kept-alive connection, opened again when the server ends it, as a
    // browser does.
    auto poller = std::make_unique<RawConnection>(port);
    const QByteArray request = "GET /api/status HTTP/1.1\r\n" + host + "\r\n";
    while (!stop) {
        const auto before = Clock::now();
        const RawAnswer answer = poller->exchange(request, seconds(5));
        const auto after = Clock::now();
        if (answer.status == 200)
            run.statusMs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
        if (answer.status != 200 || answer.header("Connection") == "close")
            poller = std::make_unique<RawConnection>(port);
        std::this_thread::sleep_for(milliseconds(100));
    }
    reader.join();
    run.events = events;
}

Run runPlayer(const QTemporaryDir &dir, milliseconds interval, seconds length, bool web)
{
    Run run;
    const QString stamps = dir.filePath("stamps.txt");
    QFile::remove(stamps);
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RIVELTA_TICK_STAMPS", stamps);
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    const quint16 port = freePort();
    QStringList args{dir.filePath("show.LTP"),          "-p",    BENCH_TICK_STAMP_PLUGIN,           "--interval",
                     QString::number(interval.count()), "--for", QString("%1s").arg(length.count())};
    if (web)
        args << "--web" << QStringLiteral("127.0.0.1:%1").arg(port);
    player.start(RIVELTA_PLAY, args);
    std::atomic<bool> stop{false};
    std::thread clients;
    if (web) {
        // Once it says it serves.
        player.setReadChannel(QProcess::StandardError);
        QByteArray said;
        while (!said.contains("web page on") && player.waitForReadyRead(10000))
            said += player.readAllStandardError();
        clients = std::thread([&] { visit(port, stop, run); });
    }
    player.waitForFinished(int(length.count()) * 1000 + 30000);
    stop = true;
    if (clients.joinable())
        clients.join();

    const std::vector<Clock::time_point> ticks = readStamps(stamps);
    if (ticks.size() < 2)
        return run;
    run.periods = bench::periodStats(ticks, {}, ticks.front(), ticks.back(), interval);
    std::vector<double> late;
    for (size_t k = 0; k < ticks.size(); ++k) {
        // The k-th step's deadline, from the first; a late tick carries the
        // steps due, so the step played is the one its moment falls in.
        const auto since = ticks[k] - ticks.front();
        const int64_t step = since / interval;
        late.push_back(std::chrono::duration<double, std::milli>(since - step * interval).count());
    }
    run.lateMedianMs = percentile(late, 0.5);
    run.lateP99Ms = percentile(late, 0.99);
    return run;
}

void printRun(const char *name, const Run &r, const Run &plain)
{
    std::printf("%-22s %6zu %9.4f %9.4f %9.4f %+8.3f%% %9.4f %9.4f", name, r.periods.ticks, r.periods.meanMs,
                r.periods.medianMs, r.periods.p99Ms,
                plain.periods.meanMs > 0 ? 100.0 * (r.periods.meanMs / plain.periods.meanMs - 1) : 0.0, r.lateMedianMs,
                r.lateP99Ms);
    if (!r.statusMs.empty())
        std::printf("   status: %zu answers, median %.3f ms, p99 %.3f ms, max %.3f ms; %lld events", r.statusMs.size(),
                    percentile(r.statusMs, 0.5), percentile(r.statusMs, 0.99), percentile(r.statusMs, 1.0),
                    (long long)r.events);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const seconds length(argc > 1 ? std::atoi(argv[1]) : 20);
    const milliseconds interval(argc > 2 ? std::atoi(argv[2]) : 20);
    QTemporaryDir dir;
    QFile show(dir.filePath("show.LTP"));
    if (!show.open(QIODevice::WriteOnly))
        return 1;
    show.write(QByteArray(32, '1')
               + "\r\n10101010101010101010101010101010\r\n"
                 "01010101010101010101010101010101\r\n"
               + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=2\r\n");
    show.close();

    std::printf("interval %lld ms, %lld s a run, load average %.2f; %d clients follow the events with --web\n",
                (long long)interval.count(), (long long)length.count(), bench::loadAverage(), kFollowers);
    std::printf("%-22s %6s %9s %9s %9s %9s %9s %9s\n", "run", "ticks", "mean ms", "median", "p99", "mean vs",
                "late med", "late p99");
    for (int pair = 0; pair < 2; ++pair) {
        const Run plain = runPlayer(dir, interval, length, false);
        printRun("rivelta-play", plain, plain);
        const Run web = runPlayer(dir, interval, length, true);
        printRun("rivelta-play --web", web, plain);
    }
    return 0;
}
