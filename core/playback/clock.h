// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time base of playback. A clock tells the time now on its own time line
// and lets one thread wait for a moment on it; any thread may end that wait
// early. The monotonic clock is the machine's; a simulated clock moves only
// when a test says; a song's clock reads the position of the audio that has
// reached the device, which can jump (seek), stand still (pause) and run a
// little fast or slow against the machine's.
#include <chrono>

namespace rivelta {

// A moment on one clock's time line; moments of different clocks do not mix.
struct ClockEpoch;
using ClockDuration = std::chrono::nanoseconds;
using ClockTime = std::chrono::time_point<ClockEpoch, ClockDuration>;

class Clock
{
public:
    virtual ~Clock() = default;

    virtual ClockTime now() const = 0;

    // Waits until now() reaches deadline and returns true, or returns false
    // as soon as wake() is called. A wake() while nobody waits ends the next
    // wait at once, so a wake between deciding to wait and waiting is never
    // lost. One thread waits at a time.
    virtual bool waitUntil(ClockTime deadline) = 0;
    virtual void wake() = 0;
};

} // namespace rivelta
