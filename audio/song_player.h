// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays one song file through GStreamer on a chosen output, and says where
// the song is on the device: the position of what has reached it, the sink's
// latency included, not what the decoder has read ahead. Its clock() is the
// song clock the show engine follows.
//
// It needs no Qt event loop: GStreamer's messages are taken up on a thread
// of the player's own, and events reach the listener there. open() and
// close() belong to the thread that owns the player; the other calls may
// come from any thread while the song is open.
#include "audio_output.h"
#include "song_clock.h"
#include "song_position.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace rivelta::audio {

class SongPlayer final : public SongPosition
{
public:
    enum class State { Closed, Ready, Playing, Paused, Ended, Failed };
    enum class Event { Playing, Paused, Seeked, Ended, Failed };
    // Called on the player's message thread: keep it short, take no lock
    // that a caller of the player holds.
    using Listener = std::function<void(Event event, const QString &message)>;

    SongPlayer();
    ~SongPlayer() override;
    SongPlayer(const SongPlayer &) = delete;
    SongPlayer &operator=(const SongPlayer &) = delete;

    // Reads the song, decodes up to its first sound and opens the output
    // device, then waits, ready, at the start (a seek before the first play
    // sets where it starts). Empty when that worked, else
    // one line that says why the song cannot be played (no such file, not a
    // sound file, no decoder for its format, no audio device). Whatever was
    // open before is closed first.
    QString open(const QString &path, const AudioOutput &output);
    // Stops and lets the device go.
    void close();

    void play();
    void pause();
    // To position from the song's start (within the song).
    void seek(ClockDuration position);

    State state() const;
    // Why the song failed while it played (State::Failed).
    QString failure() const;
    std::optional<ClockDuration> duration() const;
    void setListener(Listener listener);

    // Empty until the song first plays after open().
    std::optional<ClockDuration> devicePosition() const override;
    bool moving() const override;

    SongClock &clock() { return m_clock; }

private:
    struct Pipeline;
    void onMessage(Pipeline &p, void *message);
    void setState(Pipeline &p, State state, Event event, const QString &message = {});
    void startPausedAt(ClockDuration position);

    std::unique_ptr<Pipeline> m_pipeline;
    SongClock m_clock;
};

// One line that says why the song at path cannot be played on output, or
// empty when it can: the check before anything is lit.
QString songProblem(const QString &path, const AudioOutput &output);

} // namespace rivelta::audio
