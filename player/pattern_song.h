// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song of a pattern's show. The lights follow its clock; it ends the
// show when it ends (unless it starts again, --audio-end loop) or fails.
// The web page's commands move it with the lights: a stop pauses it, the
// pattern played again starts it from its beginning, another pattern
// leaves it standing while that one plays on the machine's clock.
#include "song_player.h"
#include "song_steps.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace rivelta {

class ShowEngine;

class PatternSong
{
public:
    // patternName: the pattern the song belongs to, as the page names it.
    // wake: wakes the thread that plays when the song ends or fails.
    PatternSong(audio::SongPlayer &player, const SongSteps &steps, QString patternName, bool loop,
                std::function<void()> wake);
    ~PatternSong();
    PatternSong(const PatternSong &) = delete;
    PatternSong &operator=(const PatternSong &) = delete;

    bool belongsTo(const QString &patternName) const { return patternName == m_patternName; }
    // The engine's steps follow the song from its beginning; play() then
    // starts it (after the engine's run began).
    void follow(ShowEngine &engine);
    void play();
    void pause();
    // Another pattern plays: the song stands, the engine keeps its own time.
    void leave(ShowEngine &engine);

    // The song ended (and does not start again) or failed.
    bool over() const { return m_ended || m_failed; }
    bool failed() const { return m_failed; }
    std::optional<ClockDuration> position() const { return m_player.devicePosition(); }
    std::optional<ClockDuration> length() const { return m_player.duration(); }

private:
    audio::SongPlayer &m_player;
    const SongSteps m_steps;
    const QString m_patternName;
    bool m_played = false;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_failed{false};
};

} // namespace rivelta
