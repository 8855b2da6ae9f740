// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where playback is in the pattern: the play position, and how a step moves
// it. A step moves the position one row on; before it is read, the start and
// stop rows are brought inside the pattern (1 .. rows - 2, so the trailing
// row is never played; the one step row of a two-row pattern is), as the
// pattern's own setters do it, with their change handling; a position past
// the stop row goes back to the start row. Play does not reset the position
// and Stop does not move it.
#include <cstdint>

namespace rivelta {

class Pattern;

class Transport
{
public:
    int playPosition() const { return m_position; }
    // Where the next step moves on from (the position before it is played).
    void setPlayPosition(int row) { m_position = row; }

    // The position after steps more steps (at least one) in pattern.
    int advance(Pattern &pattern, int64_t steps);
    // Following a song: the position, steps and loop of step n counted from
    // the top (song_steps.h), worked out afresh; n = -1 holds the start row.
    int goToStep(Pattern &pattern, int64_t n);

    // Steps since the last rewind, and the pass through start..stop in
    // progress (1-based): it goes up each time the position goes back to
    // the start row.
    int64_t stepsPlayed() const { return m_steps; }
    int64_t loop() const { return m_loop; }
    void rewind();

private:
    int m_position = 1;
    int64_t m_steps = 0;
    int64_t m_loop = 1;
};

// The start and stop rows into 1 .. rows - 2 through the pattern's setters.
void clampPlayRange(Pattern &pattern);

// Where the position is after the given number of further steps, each moving
// one row on and going back to the start row past the stop row, once the
// start and stop rows are inside the pattern.
int playPositionAfter(int position, int startRow, int stopRow, int64_t steps);

// How many times a run of steps from position goes back to the start row.
int64_t loopsAfter(int position, int startRow, int stopRow, int64_t steps);

} // namespace rivelta
