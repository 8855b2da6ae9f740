// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How one playlist item plays: its pattern file with the item's own start
// row, stop row and interval, for its passes or its duration; with a song,
// on the song's steps for as long as the song lasts.
#include "ltp_reader.h"
#include "music_file.h"
#include "show.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace rivelta {

class Pattern;

struct ItemPlan
{
    std::chrono::nanoseconds interval{0}; // a step's length
    int64_t steps = 0;                    // the steps it plays
    std::chrono::nanoseconds length{0};   // from its first step to the next item's first step
    // With a song: where step 1 falls on its device's position (the music
    // file's offset, moved by the output's delay: SongSteps::onOutput).
    std::chrono::nanoseconds songOffset{0};
};

// The song an item plays: the music file beside its pattern, its song
// replaced by the item's `audio` (the music file's offset and step length
// still apply), or the item's `audio` alone. None when neither names one.
// Throws Error when the music file is there but cannot be read.
std::optional<PatternMusic> itemMusic(const Show &show, const PlaylistItem &item);

// Applies the file's contents and then the item's overrides to pattern (the
// interval follows the file's speed unless the item gives one; with a song,
// the music file's step length comes before the speed), and works out how
// long the item plays: repeat passes from the start row to the stop row, or
// its duration (the last step then may be shorter). With a song of a known
// length, the item ends with the song at the latest, and lasts as long as
// the song when it gives neither a repeat count nor a duration. The song's
// steps lie outputDelay later on its device (output_delay.h).
ItemPlan prepareItem(Pattern &pattern, LtpContent content, const PlaylistItem &item,
                     const PatternMusic *music = nullptr,
                     std::optional<std::chrono::nanoseconds> songLength = std::nullopt,
                     std::chrono::nanoseconds outputDelay = std::chrono::nanoseconds(0));

} // namespace rivelta
