// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The show player's songs through the audio library, all on one output: a
// thread of its own reads each song's file ahead of its turn, opens it at
// its turn and closes it after, in the order asked, so a song is closed
// before the next is opened (a device that takes one song at a time is free
// for the next).
#include "audio_output.h"
#include "song_shelf.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rivelta {

class GstSongShelf final : public SongShelf
{
public:
    explicit GstSongShelf(audio::AudioOutput output);
    // Closes every song it still holds.
    ~GstSongShelf() override;
    GstSongShelf(const GstSongShelf &) = delete;
    GstSongShelf &operator=(const GstSongShelf &) = delete;

    void prepare(const QString &path) override;
    std::unique_ptr<ItemSong> take(const QString &path, QString &failure) override;
    void retire(std::unique_ptr<ItemSong> song) override;

private:
    struct Opening;
    std::shared_ptr<Opening> open(const QString &path);
    void post(std::function<void()> job);
    void work();

    const audio::AudioOutput m_output;
    QString m_readAhead; // the song read ahead last

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    std::thread m_worker;
};

} // namespace rivelta
