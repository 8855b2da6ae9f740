// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a time line (a song clock's readings, the moments lamps changed)
// was from the clicks a recording heard: the figures of the accuracy tests
// and benchmarks.
#include "clock.h"

#include <vector>

namespace rivelta::audio::testing {

// A reading of the song clock at a moment of the monotonic clock.
struct ClockReading
{
    ClockTime mono;
    ClockTime song;
};

struct ClickError
{
    double heardAtSeconds; // the click's place in the song
    double errorMs;        // positive: the reading was ahead of the sound
};

// For every click heard at a moment in heard (monotonic), the song clock's
// reading then (interpolated between readings) minus the click's place in
// the song (clicks every period from first). Clicks before settle (song
// time) and those outside the readings are left out.
std::vector<ClickError> clockErrorsAtClicks(const std::vector<ClockReading> &readings,
                                            const std::vector<ClockTime> &heard, ClockDuration first,
                                            ClockDuration period, ClockDuration settle);

struct ErrorFigures
{
    int count = 0;
    double meanAbsMs = 0;
    double worstMs = 0;       // the largest |error|
    double meanMs = 0;        // with its sign: early or late on the whole
    double firstMinuteMs = 0; // mean error in the first minute counted
    double lastMinuteMs = 0;  // mean error in the last minute
};

ErrorFigures errorFigures(const std::vector<ClickError> &errors);

} // namespace rivelta::audio::testing
