// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play with a song, end to end, over a long click track (three
// minutes unless a length in seconds is given): the real program plays the
// pattern's song on a PulseAudio null sink of the benchmark's own and sends
// its steps through BRX_Network to a receiver on 127.0.0.1; the sink's
// monitor is recorded. For every click heard after the settling time: the
// moment the matching step's sACN packet arrived minus the moment the click
// was heard.
#include "click_show.h"
#include "lamps_vs_clicks.h"
#include "monitor_recorder.h"
#include "null_sink_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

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
    if (!bench::writeLoopbackNetworkSettings(config) || !bench::writeClickShow(dir.path(), track, 500, 500))
        return 1;
    bench::LampWatcher lamps;
    if (const QString problem = lamps.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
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
    player.waitForFinished(-1);
    lamps.stop();
    recorder.stop(server);
    if (player.exitCode() != 0) {
        std::fprintf(stderr, "rivelta-play ended with %d: %s\n", player.exitCode(),
                     player.readAllStandardError().constData());
        return 1;
    }
    const bench::LampClickRun run = bench::lampsAgainstClicks(recorder, track, lamps.changes(), {}, settle);
    if (run.clicksHeard == 0)
        return 1;
    std::printf("rivelta-play lamps (sACN on 127.0.0.1) vs clicks heard on the null sink, %d s click track\n", seconds);
    bench::printLampFigures(run, lamps.changes().size(), settle);
    // Play is the launch: how soon the lamps are lit, the song is heard and
    // the first step (the offset into the song) comes.
    const auto msAfterLaunch = [&](ClockTime t) { return double((t - launched).count()) / 1e6; };
    std::printf("after the launch: first frame (start row lit) %.0f ms, song heard from %.0f ms, first step "
                "%.0f ms (its offset %d ms into the song)\n",
                lamps.firstPacket() ? msAfterLaunch(*lamps.firstPacket()) : -1.0, msAfterLaunch(run.songStart),
                msAfterLaunch(run.songStart) + double(track.firstClick.count()) / 1e3,
                int(track.firstClick.count() / 1000));
    std::printf("null sink latency %lld us (the recording's time base is within about this)\n",
                recorder.sinkLatencyUs());
    return 0;
}
