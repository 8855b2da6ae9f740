// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_steps.h"

#include "transport.h"

#include <algorithm>

namespace rivelta {

// Converts between song time and step numbers, and from step numbers to rows and loop passes,
// keeping no state between calls.
int64_t SongSteps::stepAt(ClockTime t) const
{
    const ClockDuration intoSteps = t.time_since_epoch() - offset;
    if (t < ClockTime{} || intoSteps < ClockDuration{})
        return -1;
    // Division truncates towards 0, so without the check above, 100 ms before the first step would
    // give 0, not -1.
    return intoSteps / stepLength;
}

ClockTime SongSteps::stepStart(int64_t n) const
{
    return ClockTime(offset + n * stepLength);
}

ClockTime SongSteps::nextStepStart(int64_t n) const
{
    if (n < 0)
        return std::max(stepStart(0), ClockTime{});
    return stepStart(n + 1);
}

SongSteps SongSteps::onOutput(ClockDuration outputDelay) const
{
    return {offset + outputDelay, stepLength};
}

int rowOfStep(int64_t n, int startRow, int stopRow)
{
    if (n < 0)
        return startRow;
    // Step 0 is one move on from position 0; with rows 2..4 looping, step 4 is back on row 2.
    return playPositionAfter(0, startRow, stopRow, n + 1);
}

int64_t loopOfStep(int64_t n, int startRow, int stopRow)
{
    if (n < 0)
        return 1;
    return 1 + loopsAfter(0, startRow, stopRow, n + 1);
}

} // namespace rivelta
