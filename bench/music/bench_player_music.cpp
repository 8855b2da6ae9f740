// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play with a song, end to end, over a long click track (three
// minutes unless a length in seconds is given): the real program plays the
// pattern's song on a PulseAudio null sink of the benchmark's own and sends
// its steps through BRX_Network to a receiver on 127.0.0.1; the sink's
// monitor is recorded. For every click heard after the settling time: the
// moment the matching step's sACN packet arrived minus the moment the click
// was heard.
#include "click_track.h"
#include "loopback_receiver.h"
#include "monitor_recorder.h"
#include "null_sink_server.h"
#include "wire_format.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <cstdio>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

ClockTime monotonicOf(std::chrono::system_clock::time_point wall)
{
    const auto offset =
        std::chrono::steady_clock::now().time_since_epoch() - std::chrono::system_clock::now().time_since_epoch();
    return ClockTime(std::chrono::duration_cast<ClockDuration>(wall.time_since_epoch() + offset));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 180;
    const milliseconds settle(argc > 2 ? atoi(argv[2]) : 1000);
    NullSinkServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.problem()));
        return 1;
    }
    QTemporaryDir dir;
    ClickTrack track;
    track.length = std::chrono::seconds(seconds);
    track.firstClick = microseconds(500000);
    track.period = microseconds(500000);
    const QString config = dir.filePath("config");
    if (!track.write(dir.filePath("clicks.wav")) || !QDir().mkpath(config + "/Rivelta")
        || !writeFile(config + "/Rivelta/BRX_Network.conf",
                      "version=1\nprotocol=sacn\ndelivery=unicast\nhost=127.0.0.1\nuniverse=1\nstart=1\n"
                      "values=levels\ninterface=\ncid=01234567-89ab-cdef-0123-456789abcdef\n")
        || !writeFile(dir.filePath("show.LTP"),
                      QByteArray(32, '1') + "\r\n" + QByteArray("09").leftJustified(32, '0') + "\r\n"
                          + QByteArray(32, '0') + "\r\n" + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=2\r\n")
        || !writeFile(dir.filePath("show.rvmusic"), R"({"format": "rivelta-music", "version": 1,
            "audio": "clicks.wav", "offsetMs": 500, "stepLengthMs": 500})"))
        return 1;
    LoopbackReceiver rx(5568);
    if (!rx.isBound()) {
        std::fprintf(stderr, "%s\n", qPrintable(rx.error()));
        return 1;
    }
    MonitorRecorder recorder;
    if (!recorder.start(server, dir.filePath("parec.log")))
        return 1;

    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config);
    for (const QString &entry : server.clientEnvironment())
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    player.setProcessEnvironment(env);
    const ClockTime launched = ClockTime(std::chrono::steady_clock::now().time_since_epoch());
    player.start(RIVELTA_PLAY, {dir.filePath("show.LTP"), "-p", BENCH_NETWORK_PLUGIN, "--audio-sink", "pulse", "-q"});
    if (!player.waitForStarted(5000))
        return 1;
    std::vector<ClockTime> changes;
    std::optional<ClockTime> firstFrame;
    QByteArray last;
    for (bool done = false; !done;) {
        done = player.waitForFinished(1);
        while (const auto p = rx.receive(done ? 200 : 20)) {
            if (!firstFrame)
                firstFrame = monotonicOf(p->at);
            const QByteArray levels = wire::sacn(p->bytes).levels.left(2);
            if (levels != last)
                changes.push_back(monotonicOf(p->at));
            last = levels;
        }
    }
    recorder.stop(server);
    if (player.exitCode() != 0) {
        std::fprintf(stderr, "rivelta-play ended with %d: %s\n", player.exitCode(),
                     player.readAllStandardError().constData());
        return 1;
    }
    const std::vector<int64_t> onsets = recorder.onsets(track.level / 3, milliseconds(100));
    if (onsets.empty())
        return 1;
    const double lastClickSeconds = double(track.clickTimes().back().count()) / 1e6;
    const ClockTime songStart =
        recorder.timeOfSample(double(onsets.back())) - ClockDuration(int64_t(lastClickSeconds * 1e9));
    std::vector<std::pair<double, double>> errors; // (song seconds, ms)
    for (int64_t k : onsets) {
        const ClockTime heard = recorder.timeOfSample(double(k));
        if (heard < songStart + settle)
            continue;
        double best = 1e9;
        for (ClockTime c : changes)
            if (std::abs(double((c - heard).count()) / 1e6) < std::abs(best))
                best = double((c - heard).count()) / 1e6;
        errors.emplace_back(double((heard - songStart).count()) / 1e9, best);
    }
    double sumAbs = 0, worst = 0, first = 0, lastMinute = 0;
    int nFirst = 0, nLast = 0;
    for (const auto &[at, e] : errors) {
        sumAbs += std::abs(e);
        worst = std::max(worst, std::abs(e));
        if (at < settle.count() / 1000.0 + 60) {
            first += e;
            ++nFirst;
        }
        if (at > lastClickSeconds - 60) {
            lastMinute += e;
            ++nLast;
        }
    }
    std::printf("rivelta-play lamps (sACN on 127.0.0.1) vs clicks heard on the null sink, %d s click track\n", seconds);
    std::printf("clicks heard %zu, compared %zu (after %lld ms of settling), lamp changes %zu\n", onsets.size(),
                errors.size(), qlonglong(settle.count()), changes.size());
    std::printf("mean |error| %.2f ms, worst %.2f ms (positive: the lamps after the sound)\n",
                errors.empty() ? 0.0 : sumAbs / double(errors.size()), worst);
    std::printf("mean error in the first minute %+.2f ms, in the last minute %+.2f ms (drift %+.2f ms)\n",
                nFirst ? first / nFirst : 0.0, nLast ? lastMinute / nLast : 0.0,
                (nLast ? lastMinute / nLast : 0.0) - (nFirst ? first / nFirst : 0.0));
    std::vector<double> sorted;
    for (const auto &[at, e] : errors)
        sorted.push_back(std::abs(e));
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        std::printf("median |error| %.2f ms, 99th percentile %.2f ms, %zu clicks off by more than 10 ms\n",
                    sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
                    size_t(std::count_if(sorted.begin(), sorted.end(), [](double e) { return e > 10; })));
    for (const auto &[at, e] : errors)
        if (std::abs(e) > 10)
            std::printf("  click at %.1f s: %+.2f ms\n", at, e);
    // Play is the launch: how soon the lamps are lit, the song is heard and
    // the first step (the offset into the song) comes.
    const auto msAfterLaunch = [&](ClockTime t) { return double((t - launched).count()) / 1e6; };
    std::printf("after the launch: first frame (start row lit) %.0f ms, song heard from %.0f ms, first step "
                "%.0f ms (its offset %d ms into the song)\n",
                firstFrame ? msAfterLaunch(*firstFrame) : -1.0, msAfterLaunch(songStart),
                msAfterLaunch(songStart) + double(track.firstClick.count()) / 1e3,
                int(track.firstClick.count() / 1000));
    std::printf("null sink latency %lld us (the recording's time base is within about this)\n",
                recorder.sinkLatencyUs());
    return 0;
}
