// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rivelta-play's command line, read into what the player needs. Reading it
// touches nothing: no file, no plugin, no setting.
#include "audio_output.h"
#include "stop_condition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rivelta {

inline constexpr int64_t kMaxLoops = 1'000'000'000;
inline constexpr uint32_t kMaxIntervalMs = 24 * 3'600'000;
inline constexpr int kMaxNextSlots = 1000;

struct PlayerOptions
{
    enum class Action { Play, PlayShow, ListPlugin, SetWebPassword, CheckShow, ListSlots, ShowHelp, ShowVersion, Fail };
    enum class Verbosity { Quiet, Normal, Verbose };

    Action action = Action::Play;
    QString pattern;             // the pattern file to play
    QStringList plugins;         // in load order; empty: the editor's last plugin
    QString listPlugin;          // ListPlugin: the plugin to list
    QString show;                // PlayShow, CheckShow, ListSlots: the show file
    QString playlist;            // PlayShow: play this playlist now, once; empty: the schedule
    int nextSlots = 0;           // ListSlots: how many slots to list
    QDateTime slotsFrom;         // ListSlots: from this local time; invalid: from now
    std::optional<int> startRow; // unset: the file's; 1..9999999, the play keeps it inside the rows
    std::optional<int> stopRow;
    std::optional<int> speed; // 0..800, as on the editor's track bar
    std::optional<uint32_t> intervalMs;
    StopCondition stop;
    bool realtime = false;
    QString web; // --web [ADDRESS:]PORT, checked; empty: no web page
    QString rig; // --rig FILE: the rig the page draws (a show file may name one)
    Verbosity verbosity = Verbosity::Normal;
    // The song: the pattern's music file unless --no-audio; --audio chooses
    // or replaces its song, --audio-offset its offset.
    std::optional<QString> audioFile;
    std::optional<double> audioOffsetMs; // -10000..10000
    bool noAudio = false;
    audio::AudioOutput audioSink; // --audio-sink; auto by default
    // --output-delay: how much later than its device reports it the sink's
    // sound is heard (output_delay.h); unset: the delay saved for the sink.
    std::optional<int> outputDelayMs;
    bool loopSong = false; // --audio-end loop: the song starts again at its end
    QString text;          // Fail: the error; ShowHelp, ShowVersion: what to print
};

// A file named *.rvshow is a show file, anything else a pattern.
bool isShowFileName(const QString &path);

// Reads the arguments as the program got them, its own name first.
PlayerOptions parsePlayerOptions(const QStringList &arguments, const QString &version);

} // namespace rivelta
