// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst_song_shelf.h"

#include "song_player.h"

#include <QFile>

namespace rivelta {

namespace {

// The start of a song file read ahead of its turn: enough for the decoder
// to find its first sound without the disk.
constexpr qint64 kReadAhead = 8 * 1024 * 1024;

class PlayerSong final : public ItemSong
{
public:
    void play() override { m_player.play(); }
    const Clock &clock() const override { return m_player.clock(); }
    std::optional<ClockDuration> length() const override { return m_player.duration(); }
    QString failure() const override
    {
        return m_player.state() == audio::SongPlayer::State::Failed ? m_player.failure() : QString();
    }

    mutable audio::SongPlayer m_player; // clock() is the player's, read only
};

} // namespace

struct GstSongShelf::Opening
{
    QString path;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::unique_ptr<PlayerSong> song;
    QString failure;
};

GstSongShelf::GstSongShelf(audio::AudioOutput output) : m_output(std::move(output)), m_worker([this] { work(); }) {}

GstSongShelf::~GstSongShelf()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void GstSongShelf::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

// Every job asked for runs, also after the shelf was told to quit: the
// songs to close are closed.
void GstSongShelf::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

std::shared_ptr<GstSongShelf::Opening> GstSongShelf::open(const QString &path)
{
    auto opening = std::make_shared<Opening>();
    opening->path = path;
    post([opening, output = m_output] {
        auto song = std::make_unique<PlayerSong>();
        const QString failure = song->m_player.open(opening->path, output);
        {
            std::lock_guard lock(opening->mutex);
            if (failure.isEmpty())
                opening->song = std::move(song);
            opening->failure = failure;
            opening->finished = true;
        }
        opening->done.notify_all();
        // song, when it failed, is let go here, on this thread.
    });
    return opening;
}

// A song opened long before it plays (its stream held paused on the sound
// server for the length of the item before) starts with its position and
// its sound apart by a step's worth and more; so a song is opened at its
// turn, and what is done ahead is reading the start of its file, which the
// opening then finds in memory.
void GstSongShelf::prepare(const QString &path)
{
    if (path == m_readAhead)
        return;
    m_readAhead = path;
    post([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return; // told at its turn
        char block[64 * 1024];
        for (qint64 read = 0; read < kReadAhead;) {
            const qint64 n = file.read(block, sizeof block);
            if (n <= 0)
                break;
            read += n;
        }
    });
}

namespace {

// Waits for the opening to end; the song, or null with why in failure.
template<typename Opening> std::unique_ptr<ItemSong> awaitSong(Opening &opening, QString &failure)
{
    std::unique_lock lock(opening.mutex);
    opening.done.wait(lock, [&] { return opening.finished; });
    failure = opening.failure;
    return std::move(opening.song);
}

} // namespace

std::unique_ptr<ItemSong> GstSongShelf::take(const QString &path, QString &failure)
{
    m_readAhead.clear();
    return awaitSong(*open(path), failure);
}

void GstSongShelf::retire(std::unique_ptr<ItemSong> song)
{
    if (!song)
        return;
    std::shared_ptr<ItemSong> held(std::move(song));
    post([held]() mutable { held.reset(); });
}

} // namespace rivelta
