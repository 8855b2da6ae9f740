// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the steps lie on a song: step 1 begins at the offset and every step
// lasts the step length (nanoseconds, so a tempo's fractional milliseconds
// are kept: 128 beats a minute is 468.75 ms). The step playing at song time t
// is n = floor((t - offset) / stepLength), counted from 0; its row is counted
// from row 1 through the start..stop loop, as steps from the top of the
// pattern play it: rows 1, 2, ... up to the stop row, then start..stop again.
//
// A time before 0 means the song has no position yet (its sink has reported
// none). Then, and before the first step begins, n is -1 and the start row
// holds.
//
// Plain arithmetic: the row is worked out from n every time, never from the
// row before, so a seek, a jump back, a stall or a device that runs a little
// fast or slow moves the lights with the song.
#include "clock.h"

#include <cstdint>

namespace rivelta {

class Pattern;

struct SongSteps
{
    ClockDuration offset{0};
    ClockDuration stepLength{std::chrono::milliseconds(500)}; // more than 0

    // The step playing at t; -1 before the first one and without a position.
    int64_t stepAt(ClockTime t) const;
    // When step n begins on the song.
    ClockTime stepStart(int64_t n) const;
    // When the step after n begins: for n = -1 the first step's start, or
    // the song's start when the first step began before it.
    ClockTime nextStepStart(int64_t n) const;
    // The same steps on an audio output whose sound is heard outputDelay
    // after the device reports it (a transmitter, a wireless speaker), less
    // the time the lamps take to light: each step begins that much later on
    // the device's position, so the lamps change as its beat is heard. Below
    // 0 (lamps slower than the sound) the steps begin earlier.
    SongSteps onOutput(ClockDuration outputDelay) const;

    bool operator==(const SongSteps &) const = default;
};

// The row step n plays, the start and stop rows inside the pattern already
// (clampPlayRange): the start row for n = -1.
int rowOfStep(int64_t n, int startRow, int stopRow);
// The pass through start..stop that step n plays in, 1-based.
int64_t loopOfStep(int64_t n, int startRow, int stopRow);

} // namespace rivelta
