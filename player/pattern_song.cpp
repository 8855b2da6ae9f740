// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_song.h"

#include "show_engine.h"

namespace rivelta {

using audio::SongPlayer;

// Turns the player's events into flags that over() reads, and switches the engine between the
// song's clock and its own. The flags are set before wake(), so the woken thread finds them.
PatternSong::PatternSong(SongPlayer &player, const SongSteps &steps, QString patternName, bool loop,
                         std::function<void()> wake)
    : m_player(player), m_steps(steps), m_patternName(std::move(patternName))
{
    m_player.setListener([this, loop, wake = std::move(wake)](SongPlayer::Event event, const QString &) {
        if (event == SongPlayer::Event::Ended && loop)
            m_player.seek(ClockDuration(0));
        else if (event == SongPlayer::Event::Ended)
            m_ended = true;
        else if (event == SongPlayer::Event::Failed)
            m_failed = true;
        wake();
    });
}

PatternSong::~PatternSong()
{
    // The listener holds this, and the player, only referenced here, lives on.
    m_player.setListener({});
}

void PatternSong::follow(ShowEngine &engine)
{
    // Only a song that has played needs rewinding.
    if (m_played)
        m_player.seek(ClockDuration(0));
    // m_failed stays set: a failed song remains over.
    m_ended = false;
    engine.followClock(m_steps, m_player.clock());
}

void PatternSong::play()
{
    m_played = true;
    m_player.play();
}

void PatternSong::pause()
{
    m_player.pause();
}

void PatternSong::leave(ShowEngine &engine)
{
    m_player.pause();
    engine.keepOwnTime();
}

} // namespace rivelta
