/*
 * Advances playback by one row and sends the channel values found there to the plugin in slot 1.
 * The position moves first, then the start and stop rows are brought into range, and only then is
 * the position compared with the stop row, so the wrap uses valid bounds.
 */
#include "playback_tick.h"

#include "dPlugin.h"
#include "pattern.h"

namespace rivelta {

namespace {

constexpr int32_t kOutputSlot = 1;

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

void outputChannels(const Pattern &pattern, int count)
{
    for (int c = 1; c <= count; ++c)
        SendChannel(kOutputSlot, c, channelValue(pattern, c));
}

} // namespace

uint32_t intervalForSpeed(int speed)
{
    // Higher speed means a shorter interval: kSpeedMax gives 1, and speed 1 gives kSpeedMax.
    return static_cast<uint32_t>(kSpeedMax + 1 - speed);
}

uint8_t channelValue(const Pattern &pattern, int c)
{
    if (!pattern.channelEnabled(c))
        return 0;
    const int pos = pattern.playPosition();
    if (pos < 1 || pos >= pattern.rowCount())
        return 0;
    const char ch = pattern.charAt(pos, c);
    // The digit itself is the value, so '7' sends 7; other characters send 0.
    return (ch >= '0' && ch <= '9') ? static_cast<uint8_t>(ch - '0') : 0;
}

void playbackTick(Pattern &pattern)
{
    pattern.setPlayPosition(pattern.playPosition() + 1);
    clampPlayRange(pattern);
    if (pattern.stopRow() < pattern.playPosition())
        pattern.setPlayPosition(pattern.startRow());
    if (PluginCount() >= 1)
        outputChannels(pattern, PluginChannelCount(kOutputSlot));
    outputChannels(pattern, kChannels);
}

} // namespace rivelta
