// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport.h"

#include "pattern.h"
#include "song_steps.h"

#include <algorithm>

namespace rivelta {

void clampPlayRange(Pattern &pattern)
{
    const int lastPlayable = pattern.rowCount() - 2;
    if (pattern.startRow() <= 0)
        pattern.setStartRow(1);
    if (pattern.startRow() >= lastPlayable + 1)
        pattern.setStartRow(lastPlayable);
    if (pattern.stopRow() <= 0)
        pattern.setStopRow(1);
    if (pattern.stopRow() >= lastPlayable + 1)
        pattern.setStopRow(lastPlayable);
}

int playPositionAfter(int position, int startRow, int stopRow, int64_t steps)
{
    if (steps <= 0)
        return position;
    if (int64_t(position) + steps <= stopRow)
        return int(position + steps);
    // The first step past the stop row lands on the start row; from there
    // the rows start..stop repeat, or the start row alone when it lies past
    // the stop row.
    const int64_t toStart = position < stopRow ? int64_t(stopRow) - position + 1 : 1;
    if (startRow > stopRow)
        return startRow;
    const int64_t loop = int64_t(stopRow) - startRow + 1;
    return int(startRow + (steps - toStart) % loop);
}

int64_t loopsAfter(int position, int startRow, int stopRow, int64_t steps)
{
    if (steps <= 0 || int64_t(position) + steps <= stopRow)
        return 0;
    const int64_t toStart = position < stopRow ? int64_t(stopRow) - position + 1 : 1;
    // Past the stop row every step plays the start row and goes back to it.
    const int64_t loop = startRow > stopRow ? 1 : int64_t(stopRow) - startRow + 1;
    return 1 + (steps - toStart) / loop;
}

int Transport::advance(Pattern &pattern, int64_t steps)
{
    // The first step clamps the range; later ones find it clamped.
    const int moved = m_position + 1;
    clampPlayRange(pattern);
    const int start = pattern.startRow();
    const int stop = pattern.stopRow();
    int64_t loops = 0;
    int position = moved;
    if (stop < moved) {
        position = start;
        loops = 1;
    }
    loops += loopsAfter(position, start, stop, steps - 1);
    m_position = playPositionAfter(position, start, stop, steps - 1);
    m_steps += steps;
    m_loop += loops;
    return m_position;
}

int Transport::goToStep(Pattern &pattern, int64_t n)
{
    clampPlayRange(pattern);
    m_position = rowOfStep(n, pattern.startRow(), pattern.stopRow());
    m_steps = std::max<int64_t>(n + 1, 0);
    m_loop = loopOfStep(n, pattern.startRow(), pattern.stopRow());
    return m_position;
}

void Transport::rewind()
{
    m_steps = 0;
    m_loop = 1;
}

} // namespace rivelta
