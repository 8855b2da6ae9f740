// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pattern's song in the editor: which song, where step 1 falls in it and
// how long a step lasts (the music file's contents), and the song played
// with the lights. While the song plays, the window's one engine follows
// the song's clock through the playback clock: the row that plays is the
// one the song's position says, and Stop stops both.
#include "music_file.h"
#include "song_player.h"
#include "song_steps.h"

#include <QString>

#include <functional>
#include <optional>

namespace rivelta {

class PlaybackClock;
class ShowEngine;

class EditorMusic
{
public:
    EditorMusic(ShowEngine &engine, PlaybackClock &clock);
    ~EditorMusic();
    EditorMusic(const EditorMusic &) = delete;
    EditorMusic &operator=(const EditorMusic &) = delete;

    const std::optional<PatternMusic> &music() const { return m_music; }
    // A new song, or none: a song playing stops and the open one is closed.
    void setMusic(std::optional<PatternMusic> music);

    // The output songs play on, and how much later than its device reports
    // it its sound is heard (output_delay.h): the steps that play move by
    // it, the song's times of the rows do not. Another output closes the
    // song (the next play opens it there); either applies from the next play.
    void setOutput(const audio::AudioOutput &output, ClockDuration delay);
    const audio::AudioOutput &output() const { return m_output; }
    ClockDuration outputDelay() const { return m_outputDelay; }

    // The step timing with the song: the music's step length, or interval
    // (the speed's) when it sets none.
    SongSteps steps(ClockDuration interval) const;
    // Where in the song a row's step begins: step 1 (row 1) at the offset,
    // one step length a row (not before the song's start).
    ClockDuration timeOfRow(int row, ClockDuration interval) const;

    // Plays the song from row's time with the engine following it; the
    // caller then starts the engine. Empty when the song plays, else why it
    // cannot (the lights then play on the machine's clock).
    QString play(int row, ClockDuration interval);
    // Stops the song; the engine keeps its own time again.
    void stop();
    bool playing() const { return m_playing; }

    // "song.ogg 0:12.34" while a song is set; empty without one.
    QString statusText();
    // Called on the song's own thread when the song ends or fails while it
    // plays: the window stops playback (on its own thread).
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }
    audio::SongPlayer &song() { return m_song; }

private:
    ShowEngine &m_engine;
    PlaybackClock &m_clock;
    audio::SongPlayer m_song;
    std::optional<PatternMusic> m_music;
    audio::AudioOutput m_output;
    ClockDuration m_outputDelay{0};
    std::function<void()> m_onEnd;
    bool m_open = false;
    bool m_playing = false;
};

// m:ss.cc, the way the editor shows a time in a song; "-" before the start.
QString songTimeText(ClockDuration t);

} // namespace rivelta
