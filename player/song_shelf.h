// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The songs of a show's items as the show player uses them. Opening a song
// (reading it, decoding up to its first sound, opening the device) and
// closing it take longer than a step may wait: what can be done ahead of
// the item's turn is done off the thread that plays, and a song that is
// done with is closed there.
// The real shelf plays through the audio library (gst_song_shelf.h); tests
// give one of their own.
#include "clock.h"

#include <QString>

#include <memory>
#include <optional>

namespace rivelta {

// One item's song, opened and waiting at its start.
class ItemSong
{
public:
    virtual ~ItemSong() = default;
    virtual void play() = 0;
    // The song's position on its device (song_clock.h): before 0 while it
    // has none yet.
    virtual const Clock &clock() const = 0;
    // How long the song is, when that is known.
    virtual std::optional<ClockDuration> length() const = 0;
    // Why the song stopped while it played; empty while all is well.
    virtual QString failure() const = 0;
};

class SongShelf
{
public:
    virtual ~SongShelf() = default;
    // The song at path has its turn soon: what can be done for it ahead
    // without holding the caller up is done (the real shelf reads its file).
    virtual void prepare(const QString &path) = 0;
    // The song at path, opened and ready to play (the caller waits). Null,
    // and why in failure, when it cannot be played.
    virtual std::unique_ptr<ItemSong> take(const QString &path, QString &failure) = 0;
    // Done with: stopped and closed without holding the caller up.
    virtual void retire(std::unique_ptr<ItemSong> song) = 0;
};

} // namespace rivelta
