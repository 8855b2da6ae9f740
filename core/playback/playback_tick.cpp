// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback_tick.h"

#include "plugin_host.h"
#include "pattern.h"

namespace rivelta {

namespace {


// Start and stop rows into 1 .. R - 2, so the trailing row is never played
// (with two rows, the single step row is played).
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

// One step: a row on, the play range clamped, back to the start row once
// past the stop row.
void stepPlayPosition(Pattern &pattern)
{
    pattern.setPlayPosition(pattern.playPosition() + 1);
    clampPlayRange(pattern);
    if (pattern.stopRow() < pattern.playPosition())
        pattern.setPlayPosition(pattern.startRow());
}

void outputChannels(const Pattern &pattern, const PluginHost &host, int count)
{
    for (int c = 1; c <= count; ++c)
        host.sendChannel(kOutputSlot, c, channelValue(pattern, c));
}

} // namespace

uint8_t channelValue(const Pattern &pattern, int c)
{
    if (!pattern.channelEnabled(c))
        return 0;
    const int pos = pattern.playPosition();
    if (pos < 1 || pos >= pattern.rowCount())
        return 0;
    const char ch = pattern.charAt(pos, c);
    return (ch >= '0' && ch <= '9') ? static_cast<uint8_t>(ch - '0') : 0;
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

void playbackTick(Pattern &pattern, const PluginHost &host, int64_t steps)
{
    // The first step clamps the range; later ones find it clamped.
    stepPlayPosition(pattern);
    pattern.setPlayPosition(
        playPositionAfter(pattern.playPosition(), pattern.startRow(), pattern.stopRow(), steps - 1));
    if (host.count() >= 1)
        outputChannels(pattern, host, host.channelCount(kOutputSlot));
    outputChannels(pattern, host, kChannels);
}

} // namespace rivelta
