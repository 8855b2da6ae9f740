// SPDX-License-Identifier: GPL-3.0-or-later
#include "item_plan.h"

#include "ltp_file.h"
#include "pattern.h"
#include "song_steps.h"
#include "speed_interval.h"
#include "stop_condition.h"

#include <QFileInfo>

#include <algorithm>

namespace rivelta {

using std::chrono::nanoseconds;

// Finds the song of a playlist item, then turns pattern, overrides and song into a step count and
// a length. The pattern and the interval are settled first, because every count below rests on
// them. Without a song, steps and length follow directly from each other. With one, the length is
// settled and clipped first, and the steps are then counted from the song's offset.
std::optional<PatternMusic> itemMusic(const Show &show, const PlaylistItem &item)
{
    std::optional<PatternMusic> music;
    const QString musicFile = musicFilePathFor(show.resolvedPath(item.pattern));
    if (QFileInfo::exists(musicFile))
        music = readMusicFile(musicFile);
    if (!item.audio.isEmpty()) {
        if (!music)
            music = PatternMusic{};
        music->audioPath = show.resolvedPath(item.audio);
    }
    return music;
}

namespace {

// The steps whose start lies before the end of length.
int64_t stepsWithin(nanoseconds length, nanoseconds offset, nanoseconds step)
{
    const nanoseconds played = length - offset;
    if (played <= nanoseconds(0))
        return 1; // the start row, while the song reaches its first step
    // Rounds up, since a step that has begun counts: 1000 ms at 300 ms a step gives 4.
    return (played + step - nanoseconds(1)) / step;
}

} // namespace

ItemPlan prepareItem(Pattern &pattern, LtpContent content, const PlaylistItem &item, const PatternMusic *music,
                     std::optional<nanoseconds> songLength, nanoseconds outputDelay)
{
    uint32_t intervalMs = intervalForSpeed(pattern.speed());
    // A speed set by the content reaches the interval through the callback; otherwise the value
    // read above stands.
    applyLtpContent(pattern, std::move(content), [&] { intervalMs = intervalForSpeed(pattern.speed()); });
    if (item.startRow)
        pattern.setStartRow(*item.startRow);
    if (item.stopRow)
        pattern.setStopRow(*item.stopRow);
    if (item.intervalMs)
        intervalMs = uint32_t(*item.intervalMs);

    ItemPlan plan;
    plan.interval = std::chrono::milliseconds(intervalMs);
    // At least 1 ns, because the step counts divide by the interval.
    if (music && music->stepLength && !item.intervalMs)
        plan.interval = std::max(*music->stepLength, nanoseconds(1));
    if (!music) {
        if (item.duration) {
            plan.length = *item.duration;
            plan.steps = (plan.length + plan.interval - nanoseconds(1)) / plan.interval;
        } else {
            plan.steps = int64_t(item.repeat.value_or(1)) * stepsPerLoop(pattern);
            plan.length = plan.steps * plan.interval;
        }
        return plan;
    }

    // On the song: step 1 begins at the offset, as the output is heard.
    plan.songOffset = SongSteps{music->offset, plan.interval}.onOutput(outputDelay).offset;
    // The time before step 1 is added to the passes: an offset of 500 ms and 16 steps of 100 ms
    // give 2100 ms, from which stepsWithin gets 16 again. A negative offset adds nothing.
    const nanoseconds lead = std::max(plan.songOffset, nanoseconds(0));
    if (item.duration)
        plan.length = *item.duration;
    else if (item.repeat || !songLength)
        plan.length = lead + int64_t(item.repeat.value_or(1)) * stepsPerLoop(pattern) * plan.interval;
    else
        plan.length = *songLength;
    if (songLength)
        plan.length = std::min(plan.length, *songLength);
    // A song length of zero would otherwise leave an item without any length.
    plan.length = std::max(plan.length, nanoseconds(1));
    plan.steps = stepsWithin(plan.length, plan.songOffset, plan.interval);
    return plan;
}

} // namespace rivelta
