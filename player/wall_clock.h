// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time of day (the clock NTP keeps and a user may set) beside the
// monotonic clock that playback waits on. A show's slots are wall-clock
// times; its steps wait on the monotonic clock, at the moments the wall
// clock gives them.
#include "clock.h"

#include <chrono>

namespace rivelta {

class WallClock
{
public:
    virtual ~WallClock() = default;
    // Now, as nanoseconds since 1970-01-01 00:00 UTC.
    virtual std::chrono::nanoseconds sinceEpoch() const = 0;
};

class SystemWallClock final : public WallClock
{
public:
    std::chrono::nanoseconds sinceEpoch() const override;
};

// How far the wall clock is ahead of the clock's own time line, read so
// that a pause between the two readings (the thread preempted) spoils it
// as little as can be.
std::chrono::nanoseconds wallClockOffset(const Clock &clock, const WallClock &wall);

} // namespace rivelta
