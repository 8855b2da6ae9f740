// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_clock_run.h"

#include "monitor_recorder.h"
#include "monotonic_clock.h"
#include "null_sink_server.h"
#include "song_player.h"

#include <thread>

namespace rivelta::audio::testing {

// Runs one whole measurement: it starts the recorder, plays the track while sampling the song
// clock, then compares the readings with the clicks found in the recording. Recording begins
// before playback so that the first click is not missed. A failure on the way returns early with
// problem set, and the destructors clean up.
SongClockRun runSongClock(const NullSinkServer &server, const QString &trackPath, const ClickTrack &track,
                          ClockDuration settle, const QString &workFolder)
{
    SongClockRun run;
    MonitorRecorder recorder;
    if (!recorder.start(server, workFolder + QStringLiteral("/parec.log")))
        return run.problem = QStringLiteral("parec did not start"), run;
    while (recorder.samples().empty()) // the sink plays silence from the start
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    SongPlayer player;
    run.problem = player.open(trackPath, AudioOutput{AudioOutput::Kind::Pulse, {}});
    if (!run.problem.isEmpty())
        return run;
    MonotonicClock mono;
    useLeastTimerSlack();
    std::vector<ClockReading> readings;
    readings.reserve(size_t(track.length.count()) + 4000);
    int64_t rawSteps = 0;
    double rawSum = 0;
    std::optional<ClockDuration> lastRaw;
    player.play();
    // Playback that never reaches its end is given up 10 s after the track should have finished.
    const ClockTime giveUp = mono.now() + track.length + std::chrono::seconds(10);
    while (player.state() != SongPlayer::State::Ended && mono.now() < giveUp) {
        const ClockTime song = player.clock().now();
        readings.push_back({mono.now(), song});
        // Raw steps count only after the settling time, so start-up jumps do not set the largest
        // step.
        if (const std::optional<ClockDuration> raw = player.devicePosition(); raw && song > ClockTime(settle)) {
            if (lastRaw) {
                const double step = double((*raw - *lastRaw).count()) / 1e6;
                run.rawStepMs = std::max(run.rawStepMs, step);
                rawSum += step;
                ++rawSteps;
            }
            lastRaw = raw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (player.state() == SongPlayer::State::Failed)
        return run.problem = player.failure(), run;
    run.rawMeanStepMs = rawSteps ? rawSum / double(rawSteps) : 0;
    // The recorder has to be stopped first, as this works out the estimates that timeOfSample()
    // searches.
    recorder.stop(server);
    run.sinkLatencyUs = recorder.sinkLatencyUs();
    std::vector<ClockTime> heard;
    // At level 24000 the threshold is 8000. The quiet asked for is half a period but at most 100
    // ms: a 500 ms period gives 100 ms, a 120 ms period 60 ms.
    for (int64_t k :
         recorder.onsets(track.level / 3, std::min<ClockDuration>(track.period / 2, std::chrono::milliseconds(100))))
        heard.push_back(recorder.timeOfSample(double(k)));
    run.clicksHeard = int(heard.size());
    run.errors = clockErrorsAtClicks(readings, heard, track.firstClick, track.period, settle);
    return run;
}

} // namespace rivelta::audio::testing
