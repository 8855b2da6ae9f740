// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_errors.h"

#include <algorithm>
#include <cmath>

namespace rivelta::audio::testing {

// Measures a song clock against recorded clicks, then condenses the errors into a few figures. The
// first function brackets each heard moment with two readings, interpolates the song time between
// them and compares it with the nearest click of the regular grid. errorFigures() takes that list
// in order of time, since its first and last entries fix the minutes averaged separately.
std::vector<ClickError> clockErrorsAtClicks(const std::vector<ClockReading> &readings,
                                            const std::vector<ClockTime> &heard, ClockDuration first,
                                            ClockDuration period, ClockDuration settle)
{
    std::vector<ClickError> errors;
    for (ClockTime at : heard) {
        const auto next = std::lower_bound(readings.begin(), readings.end(), at,
                                           [](const ClockReading &r, ClockTime t) { return r.mono < t; });
        if (next == readings.begin() || next == readings.end())
            continue;
        const ClockReading &a = *(next - 1);
        const ClockReading &b = *next;
        // A pair is unusable when the song time is still negative, runs backwards, or the readings
        // lie over 20 ms apart.
        if (a.song.time_since_epoch().count() < 0 || b.song < a.song || b.mono - a.mono > std::chrono::milliseconds(20))
            continue;
        // The search guarantees a.mono < at <= b.mono, so the divisor is above zero.
        const double share = double((at - a.mono).count()) / double((b.mono - a.mono).count());
        const double song = double(a.song.time_since_epoch().count()) + share * double((b.song - a.song).count());
        // With first 0 and a period of 500 ms, a song time of 1503 ms gives k = 3, click 1500 ms
        // and error +3 ms. Errors beyond half a period would be matched to a neighbouring click.
        const double k = std::round((song - double(first.count())) / double(period.count()));
        const double click = double(first.count()) + k * double(period.count());
        if (k < 0 || click < double(settle.count()))
            continue;
        errors.push_back({click / 1e9, (song - click) / 1e6});
    }
    return errors;
}

ErrorFigures errorFigures(const std::vector<ClickError> &errors)
{
    ErrorFigures f;
    if (errors.empty())
        return f;
    const double start = errors.front().heardAtSeconds;
    const double end = errors.back().heardAtSeconds;
    int firstCount = 0;
    int lastCount = 0;
    for (const ClickError &e : errors) {
        ++f.count;
        f.meanAbsMs += std::abs(e.errorMs);
        f.meanMs += e.errorMs;
        f.worstMs = std::max(f.worstMs, std::abs(e.errorMs));
        // In a run shorter than a minute both windows cover every error.
        if (e.heardAtSeconds < start + 60) {
            f.firstMinuteMs += e.errorMs;
            ++firstCount;
        }
        if (e.heardAtSeconds > end - 60) {
            f.lastMinuteMs += e.errorMs;
            ++lastCount;
        }
    }
    f.meanAbsMs /= f.count;
    f.meanMs /= f.count;
    f.firstMinuteMs /= std::max(firstCount, 1);
    f.lastMinuteMs /= std::max(lastCount, 1);
    return f;
}

} // namespace rivelta::audio::testing
