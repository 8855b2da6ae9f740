// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song a show plays: the pattern's music file when there is one, its
// song chosen or replaced by --audio and its offset by --audio-offset; none
// with --no-audio. The step length is the music file's, unless --speed or
// --interval sets one.
#include "music_file.h"
#include "player_options.h"

#include <chrono>
#include <optional>

namespace rivelta {

// Throws Error when the music file is damaged, or --audio-offset has no
// song to go with.
std::optional<PatternMusic> showMusic(const PlayerOptions &options);

// How long a step lasts with the song.
std::chrono::nanoseconds songStepLength(const PatternMusic &music, const PlayerOptions &options,
                                        std::chrono::milliseconds interval);

} // namespace rivelta
