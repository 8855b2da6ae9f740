// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_music.h"

#include "error.h"

#include <QFileInfo>

#include <cmath>

namespace rivelta {

// Builds the song's settings in layers: the pattern's music file, then the audio path, then the
// offset. The order matters, because a song given by option creates the settings that an offset
// needs. songStepLength then chooses between the step length found there and the interval handed
// in.
std::optional<PatternMusic> showMusic(const PlayerOptions &options)
{
    if (options.noAudio)
        return std::nullopt;
    std::optional<PatternMusic> music;
    const QString musicFile = musicFilePathFor(options.pattern);
    if (QFileInfo::exists(musicFile))
        music = readMusicFile(musicFile);
    if (options.audioFile) {
        if (!music)
            music = PatternMusic{};
        // Only the path is replaced; an offset and a step length from the music file stay.
        music->audioPath = QFileInfo(*options.audioFile).absoluteFilePath();
    }
    if (options.audioOffsetMs) {
        if (!music)
            throw Error(QStringLiteral("--audio-offset: the pattern has no music file (%1) and no --audio was given")
                            .arg(musicFile));
        // Milliseconds to nanoseconds, rounded: 12.5 becomes 12500000.
        music->offset = std::chrono::nanoseconds(std::llround(*options.audioOffsetMs * 1e6));
    }
    return music;
}

std::chrono::nanoseconds songStepLength(const PatternMusic &music, const PlayerOptions &options,
                                        std::chrono::milliseconds interval)
{
    if (music.stepLength && !options.speed && !options.intervalMs)
        return *music.stepLength;
    return interval;
}

} // namespace rivelta
