// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A show file's player as the web page sees it. The output thread publishes
// what plays after every wake (atomics for the row and the lamps, the names
// only when they change) and takes the page's commands at its next wake;
// the server's threads read what was published, work out the schedule's
// view from the show, and queue commands. A schedule entry turned on or off
// is saved to the show file here, on the server's thread, and handed to the
// output thread as a reload.
#include "player_port.h"
#include "published_play.h"
#include "show.h"
#include "show_schedule_view.h"
#include "web_queue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace rivelta {

class ShowWebBridge : public web::PlayerPort
{
public:
    // A command for the output thread, checked and ready.
    struct Request
    {
        enum class Kind { Play, Stop, StopGraceful, Blackout, Next };
        Kind kind = Kind::Stop;
        Playlist playlist; // Play: a playlist of the show, or one of a pattern
    };
    using Now = std::function<Moment()>;

    // showPath: the show file. scheduleRuns: false when the player plays one
    // playlist (--playlist), so there is no schedule to show or change.
    ShowWebBridge(QString version, QString showPath, bool scheduleRuns, Now now = &currentMoment);

    void setWaker(std::function<void()> waker) { m_queue.setWaker(std::move(waker)); }

    // --- the output thread
    void setShow(const Show &show);
    void setPlugins(const QList<web::PluginState> &plugins);
    // What plays, as the show names it; all empty while dark.
    void setPlaying(const QString &playlist, const QString &item, const QString &pattern, const QString &song);
    void publish(int row, int64_t loop, bool playing, const OutputFrame &frame);
    // The song's place and length (each empty when unknown or no song).
    void publishSong(std::optional<ClockDuration> position, std::optional<ClockDuration> length);
    std::optional<Request> takeRequest() { return m_queue.take(); }
    // The show as the page changed it, if it did since the last call.
    std::optional<Show> takeChangedShow();

    // --- the server's threads
    web::PlayerStatus status() const override;
    uint64_t changeCount() const override { return m_changes.load(std::memory_order_acquire); }
    web::CommandAnswer execute(const web::PlayerCommand &command) override;

    static Moment currentMoment();

private:
    web::CommandAnswer playPattern(const QString &path);
    web::CommandAnswer setEnabled(int index, bool enabled);
    ShowScheduleView scheduleView(Moment now) const;
    void changed() { m_changes.fetch_add(1, std::memory_order_release); }

    const QString m_version;
    const QString m_showPath;
    const bool m_scheduleRuns;
    const Now m_now;

    PublishedPlay m_play;
    std::atomic<uint64_t> m_changes{1};

    mutable std::mutex m_textMutex; // the show and the names, changed rarely
    Show m_show;
    uint64_t m_showVersion = 0;
    QString m_playlist, m_item, m_pattern, m_song;
    QList<web::PluginState> m_plugins;
    std::optional<Show> m_changedShow;
    std::atomic<bool> m_showChanged{false}; // m_changedShow is set: looked at every wake without a lock

    // The schedule's view is worked out again only when the show changed
    // or a slot began or ended.
    mutable std::mutex m_viewMutex;
    mutable ShowScheduleView m_view;
    mutable uint64_t m_viewShowVersion = 0;
    mutable Moment m_viewAt = 0;

    std::mutex m_saving; // one schedule change at a time: read, change, save
    WebQueue<Request> m_queue;
};

} // namespace rivelta
