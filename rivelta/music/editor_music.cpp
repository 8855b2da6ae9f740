// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_music.h"

#include "playback_clock.h"
#include "show_engine.h"
#include "song_steps.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace rivelta {

// Plays the pattern's song and has the engine take its time from it. play() opens the song if
// needed, seeks to the row, points the shared clock at the song and gives the engine the step
// timing; stop() undoes that. A new song or output stops playback and closes the song, so the next
// play() opens it afresh.
EditorMusic::EditorMusic(ShowEngine &engine, PlaybackClock &clock) : m_engine(engine), m_clock(clock) {}

EditorMusic::~EditorMusic()
{
    // The clock outlives this object and must not go on following the clock inside m_song.
    stop();
}

void EditorMusic::setMusic(std::optional<PatternMusic> music)
{
    stop();
    m_song.close();
    m_open = false;
    m_music = std::move(music);
}

void EditorMusic::setOutput(const audio::AudioOutput &output, ClockDuration delay)
{
    if (output != m_output) {
        stop();
        m_song.close();
        m_open = false;
        m_output = output;
    }
    m_outputDelay = delay;
}

SongSteps EditorMusic::steps(ClockDuration interval) const
{
    SongSteps steps;
    if (m_music) {
        steps.offset = m_music->offset;
        if (m_music->stepLength)
            interval = *m_music->stepLength;
    }
    steps.stepLength = std::max(interval, ClockDuration(1));
    return steps;
}

ClockDuration EditorMusic::timeOfRow(int row, ClockDuration interval) const
{
    const SongSteps s = steps(interval);
    // Rows count from 1, steps from 0. With an offset of -250 ms and 100 ms steps, row 1 would
    // begin at -250 ms and is held at 0, while row 4 begins at 50 ms.
    return std::max(s.stepStart(std::max(row, 1) - 1).time_since_epoch(), ClockDuration(0));
}

QString EditorMusic::play(int row, ClockDuration interval)
{
    if (!m_music)
        return QStringLiteral("no song");
    stop();
    // The song stays open between plays. A failed open leaves m_open false, so the next play tries
    // again, and neither clock nor engine has been switched yet.
    if (!m_open) {
        if (const QString problem = m_song.open(m_music->audioPath, m_output); !problem.isEmpty())
            return problem;
        m_open = true;
        m_song.setListener([this](audio::SongPlayer::Event event, const QString &) {
            if ((event == audio::SongPlayer::Event::Ended || event == audio::SongPlayer::Event::Failed) && m_onEnd)
                m_onEnd();
        });
    }
    // The seek leaves the output delay out; only the engine's step timing below is moved by it.
    m_song.seek(timeOfRow(row, interval));
    // The song's clock first, then the timing on it: the engine's next
    // reading is the song's.
    m_clock.follow(&m_song.clock());
    m_engine.followClock(steps(interval).onOutput(m_outputDelay));
    m_song.play();
    m_playing = true;
    return {};
}

void EditorMusic::stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_song.pause();
    m_clock.follow(nullptr);
    m_engine.keepOwnTime();
}

QString EditorMusic::statusText()
{
    if (!m_music)
        return {};
    const QString name = QFileInfo(m_music->audioPath).fileName();
    if (!m_playing)
        return name;
    return name + QLatin1Char(' ') + songTimeText(m_song.clock().now().time_since_epoch());
}

QString songTimeText(ClockDuration t)
{
    if (t < ClockDuration(0))
        return QStringLiteral("-");
    // Nanoseconds to hundredths, cut rather than rounded: 83,456,000,000 gives 8345, shown as
    // 1:23.45.
    const int64_t cs = t.count() / 10000000;
    return QStringLiteral("%1:%2.%3")
        .arg(cs / 6000)
        .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(cs % 100, 2, 10, QLatin1Char('0'));
}

} // namespace rivelta
