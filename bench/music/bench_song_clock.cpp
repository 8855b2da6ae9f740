// SPDX-License-Identifier: GPL-3.0-or-later
// The song clock against the sound: a click track (120 clicks a minute, three
// minutes unless a length in seconds is given) plays through the song player
// on a PulseAudio null sink of the benchmark's own; the sink's monitor is
// recorded, and at every click heard after the first second the song
// clock's reading is compared with the click's place in the song.
#include "null_sink_server.h"
#include "song_clock_run.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace rivelta;
using namespace rivelta::audio::testing;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 180;
    NullSinkServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.problem()));
        return 1;
    }
    server.useForThisProcess();
    QTemporaryDir dir;
    ClickTrack track;
    track.length = std::chrono::seconds(seconds);
    track.period = std::chrono::microseconds(500000);
    const QString path = dir.filePath(QStringLiteral("clicks.wav"));
    if (!track.write(path))
        return 1;
    const SongClockRun run = runSongClock(server, path, track, std::chrono::seconds(1), dir.path());
    if (!run.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(run.problem));
        return 1;
    }
    const ErrorFigures f = errorFigures(run.errors);
    std::printf("song clock vs the clicks heard on the null sink, %d s click track\n", seconds);
    std::printf("clicks heard %d, compared %d (after the first second)\n", run.clicksHeard, f.count);
    std::printf("mean |error| %.2f ms, worst %.2f ms, mean %+.2f ms\n", f.meanAbsMs, f.worstMs, f.meanMs);
    std::printf("mean error in the first minute %+.2f ms, in the last minute %+.2f ms (drift %+.2f ms)\n",
                f.firstMinuteMs, f.lastMinuteMs, f.lastMinuteMs - f.firstMinuteMs);
    std::printf("sink's raw position between readings 1 ms apart: mean step %.3f ms, largest %.3f ms\n",
                run.rawMeanStepMs, run.rawStepMs);
    std::printf("mean error by 20 s window:");
    for (int w = 0; w * 20 < seconds; ++w) {
        double sum = 0;
        int n = 0;
        for (const ClickError &e : run.errors)
            if (e.heardAtSeconds >= w * 20 && e.heardAtSeconds < (w + 1) * 20) {
                sum += e.errorMs;
                ++n;
            }
        std::printf(" %+.2f", n ? sum / n : 0.0);
    }
    std::printf("\n");
    std::printf("null sink latency %lld us (the recording's time base is within about this)\n", run.sinkLatencyUs);
    return 0;
}
