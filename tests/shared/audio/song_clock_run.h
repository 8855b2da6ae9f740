// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a click track through the song player on a test's null sink, reads
// the song clock every millisecond while it plays, records what the sink
// played, and gives the song clock's error at every click heard.
#include "click_errors.h"
#include "click_track.h"

#include <QString>

namespace rivelta::audio::testing {

class NullSinkServer;

struct SongClockRun
{
    QString problem;                // empty when it ran
    std::vector<ClickError> errors; // after the settling time
    int clicksHeard = 0;
    qint64 sinkLatencyUs = 0;
    double rawStepMs = 0;     // the largest step of the sink's raw position
    double rawMeanStepMs = 0; // its mean step between readings 1 ms apart
};

SongClockRun runSongClock(const NullSinkServer &server, const QString &trackPath, const ClickTrack &track,
                          ClockDuration settle, const QString &workFolder);

} // namespace rivelta::audio::testing
