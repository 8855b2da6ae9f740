// SPDX-License-Identifier: GPL-3.0-or-later
#include "wall_clock.h"

namespace rivelta {

using std::chrono::nanoseconds;

nanoseconds SystemWallClock::sinceEpoch() const
{
    return std::chrono::duration_cast<nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
}

nanoseconds wallClockOffset(const Clock &clock, const WallClock &wall)
{
    // The wall reading between two of the clock's; the tightest pair of a
    // few tries, so that a preemption between them does not count.
    nanoseconds best = nanoseconds::max();
    nanoseconds offset{0};
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ClockTime before = clock.now();
        const nanoseconds w = wall.sinceEpoch();
        const ClockTime after = clock.now();
        const nanoseconds span = after - before;
        if (span < best) {
            best = span;
            offset = w - (before + span / 2).time_since_epoch();
        }
        if (span < std::chrono::microseconds(20))
            break;
    }
    return offset;
}

} // namespace rivelta
