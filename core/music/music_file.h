// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pattern's song: a small JSON file beside the pattern, with the same base
// name and the extension ".rvmusic". The pattern file itself does not change,
// so older programs and other tools read patterns as before.
//
//   {"format": "rivelta-music", "version": 1, "audio": "songs/track.ogg",
//    "offsetMs": 120, "stepLengthMs": 468.75}
//
// "audio" is relative to the music file's folder; "offsetMs" is where step 1
// falls in the song; "stepLengthMs" is optional (without it the pattern's
// speed gives the step length) and may have a fraction, since a tempo rarely
// divides into whole milliseconds.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace rivelta {

inline constexpr auto kMusicFileExtension = ".rvmusic";
inline constexpr auto kMusicFormatName = "rivelta-music";
inline constexpr int kMusicFormatVersion = 1;
// The offset's range either way, and the longest step.
inline constexpr std::chrono::milliseconds kMaxMusicOffset{10000};
inline constexpr std::chrono::milliseconds kMaxMusicStepLength{60000};
// A music file is a few lines; anything this large is not one.
inline constexpr qint64 kMaxMusicFileSize = 64 * 1024;

struct PatternMusic
{
    QString audioPath; // absolute once read; relative to the file when written
    std::chrono::nanoseconds offset{0};
    std::optional<std::chrono::nanoseconds> stepLength;

    bool operator==(const PatternMusic &) const = default;
};

// The music file of a pattern file: same folder and base name, ".rvmusic".
QString musicFilePathFor(const QString &patternPath);

// Reads the contents of a music file kept in folder. Throws Error with a
// message that names what is wrong; nothing is half read.
PatternMusic parseMusicFile(const QByteArray &bytes, const QString &folder);
// The file's contents, with the audio path written relative to folder.
QByteArray serializeMusicFile(const PatternMusic &music, const QString &folder);

// Reads the music file at path. Throws Error "Cannot open file <path>" or a
// message that says what is damaged.
PatternMusic readMusicFile(const QString &path);
// Saves atomically through saveFile: a failed save leaves the old file whole.
// Throws Error "Cannot create file <path>" or "Stream write error".
void saveMusicFile(const QString &path, const PatternMusic &music);

} // namespace rivelta
