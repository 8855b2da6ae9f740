// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_web_bridge.h"

#include "error.h"
#include "folder_file.h"
#include "ltp_file.h"
#include "show_reader.h"
#include "show_writer.h"

#include <QDateTime>
#include <QFileInfo>

namespace rivelta {

using web::CommandAnswer;

// Stands between the output thread and the web server's threads. The setters store the show, the
// plugins and the names under m_textMutex and then raise the change count; status() builds one
// answer from these, from m_play and from a cached schedule view. Commands go the other way:
// execute() checks them on the server's thread, and what passes waits in m_queue for the output
// thread. A schedule change is no queued request: it is saved, left in m_changedShow and fetched
// by takeChangedShow(). Where two mutexes are held together, m_textMutex is taken before
// m_viewMutex.
ShowWebBridge::ShowWebBridge(QString version, QString showPath, bool scheduleRuns, Now now)
    : m_version(std::move(version)), m_showPath(std::move(showPath)), m_scheduleRuns(scheduleRuns),
      m_now(std::move(now))
{}

Moment ShowWebBridge::currentMoment()
{
    return QDateTime::currentSecsSinceEpoch();
}

void ShowWebBridge::setShow(const Show &show)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_show = show;
        ++m_showVersion;
    }
    // Raised only after the new show is in place: a reader that saw the count first could fetch
    // the old show and then wait for a change already counted.
    changed();
}

void ShowWebBridge::setPlugins(const QList<web::PluginState> &plugins)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_plugins = plugins;
    }
    changed();
}

void ShowWebBridge::setPlaying(const QString &playlist, const QString &item, const QString &pattern,
                               const QString &song)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_playlist = playlist;
        m_item = item;
        m_pattern = pattern;
        m_song = song;
    }
    changed();
}

void ShowWebBridge::publish(int row, int64_t loop, bool playing, const OutputFrame &frame)
{
    if (m_play.publish(row, loop, playing, frame))
        changed();
}

void ShowWebBridge::publishSong(std::optional<ClockDuration> position, std::optional<ClockDuration> length)
{
    if (m_play.publishSong(position, length))
        m_changes.fetch_add(1, std::memory_order_release);
}

std::optional<Show> ShowWebBridge::takeChangedShow()
{
    if (!m_showChanged.load(std::memory_order_acquire))
        return std::nullopt;
    const std::lock_guard lock(m_textMutex);
    // Cleared under the lock that setEnabled() sets it under, so a change saved meanwhile is
    // either taken here or raises the flag again.
    m_showChanged.store(false, std::memory_order_relaxed);
    return std::exchange(m_changedShow, std::nullopt);
}

ShowScheduleView ShowWebBridge::scheduleView(Moment now) const
{
    Show show;
    uint64_t version = 0;
    {
        const std::lock_guard lock(m_textMutex);
        version = m_showVersion;
        const std::lock_guard viewLock(m_viewMutex);
        // The view holds from m_viewAt up to, but not including, validUntil. Worked out at 1000
        // and valid until 1600, it answers at 1599, but is worked out anew at 1600, and also at
        // 999, when the clock was set back.
        if (version == m_viewShowVersion && now >= m_viewAt && now < m_view.validUntil)
            return m_view;
        show = m_show;
    }
    // Worked out outside the show's lock: the output thread may publish meanwhile.
    ShowScheduleView view = showScheduleView(show, now);
    const std::lock_guard viewLock(m_viewMutex);
    m_view = view;
    // The version copied along with the show, not the current one: if the show was replaced during
    // the work, the versions differ and the next call works the view out again.
    m_viewShowVersion = version;
    m_viewAt = now;
    return view;
}

web::PlayerStatus ShowWebBridge::status() const
{
    web::PlayerStatus status;
    m_play.fill(status);
    status.version = m_version;
    if (m_scheduleRuns) {
        const ShowScheduleView view = scheduleView(m_now());
        status.nextSlotPlaylist = view.nextPlaylist;
        status.nextSlotStart = view.nextStart;
        status.schedule = view.entries;
    }
    using State = web::PlayerStatus::State;
    // Playing wins over a coming slot; Waiting needs a next playlist, which is looked up here only
    // while the schedule runs.
    status.state = m_play.playing()          ? State::Playing
        : !status.nextSlotPlaylist.isEmpty() ? State::Waiting
                                             : State::Stopped;
    const std::lock_guard lock(m_textMutex);
    status.playlist = m_playlist;
    status.item = m_item;
    status.pattern = m_pattern;
    status.song = m_song;
    status.plugins = m_plugins;
    for (const Playlist &playlist : m_show.playlists)
        status.playlists << playlist.name;
    return status;
}

CommandAnswer ShowWebBridge::execute(const web::PlayerCommand &command)
{
    using Kind = Request::Kind;
    if (const auto *stop = std::get_if<web::Stop>(&command))
        return m_queue.push({stop->hard ? Kind::Stop : Kind::StopGraceful, {}});
    if (std::holds_alternative<web::Blackout>(command))
        return m_queue.push({Kind::Blackout, {}});
    if (std::holds_alternative<web::Next>(command)) {
        if (!m_play.playing())
            return CommandAnswer::refused(QStringLiteral("nothing plays: there is no next item"));
        return m_queue.push({Kind::Next, {}});
    }
    if (const auto *play = std::get_if<web::PlayPattern>(&command))
        return playPattern(play->path);
    if (const auto *play = std::get_if<web::PlayPlaylist>(&command)) {
        std::optional<Playlist> playlist;
        {
            const std::lock_guard lock(m_textMutex);
            // Copied while the lock is held, because the show it was found in may be replaced as
            // soon as the lock is released.
            if (const Playlist *found = m_show.playlist(play->name))
                playlist = *found;
        }
        if (!playlist)
            return CommandAnswer::notFound(QStringLiteral("the show has no playlist named \"%1\"").arg(play->name));
        return m_queue.push({Kind::Play, *playlist});
    }
    // The one kind left: std::get throws on any other, so a new kind of command needs its own
    // branch above.
    const auto &change = std::get<web::SetScheduleEnabled>(command);
    return setEnabled(change.index, change.enabled);
}

// A pattern of the show's folder plays over and over until a stop, or until
// the schedule's next slot begins. It is read here first, so that one that
// cannot be read is refused with its reason.
CommandAnswer ShowWebBridge::playPattern(const QString &path)
{
    QString folder;
    {
        const std::lock_guard lock(m_textMutex);
        // Only the folder is copied under the lock, so that reading the pattern file does not hold
        // up the output thread's setters.
        folder = m_show.folder;
    }
    const auto found = fileInFolder(folder, path, QStringLiteral("the show's folder"));
    if (const auto *refusal = std::get_if<CommandAnswer>(&found))
        return *refusal;
    try {
        readLtpFile(std::get<QString>(found));
    } catch (const Error &e) {
        return CommandAnswer::refused(e.message());
    }
    Playlist playlist;
    playlist.name = path;
    PlaylistItem item;
    item.pattern = path;
    playlist.items << item;
    playlist.loop = true;
    return m_queue.push({Request::Kind::Play, playlist});
}

// The show file is read again and changed only where the page said: an
// entry the page has not seen (the file was edited since the player read
// it) is never changed blind.
CommandAnswer ShowWebBridge::setEnabled(int index, bool enabled)
{
    if (!m_scheduleRuns)
        return CommandAnswer::refused(QStringLiteral("one playlist plays (--playlist): the schedule does not run"));
    // Held until the change is published; otherwise two requests could both start from the same
    // show, and the later save would undo the earlier one.
    const std::lock_guard saving(m_saving);
    Show shown;
    {
        const std::lock_guard lock(m_textMutex);
        shown = m_show;
    }
    if (index < 0 || index >= shown.schedule.size())
        return CommandAnswer::notFound(QStringLiteral("the schedule has no entry %1").arg(index));
    const QString file = QFileInfo(m_showPath).fileName();
    const ShowReading reading = readShowFile(m_showPath);
    // Equality with the shown show also makes the index, checked against shown, valid for the show
    // just read.
    if (!reading.ok() || reading.show != shown)
        return CommandAnswer::refused(
            QStringLiteral("%1 was changed since the player read it: reload it first (systemctl reload, or SIGHUP)")
                .arg(file));
    Show show = reading.show;
    // Already as asked: the file is not written and no reload is handed over.
    if (show.schedule[index].enabled == enabled)
        return CommandAnswer::taken();
    show.schedule[index].enabled = enabled;
    try {
        // Saved before anything is published, so a failed save leaves m_show and the output thread
        // as they were.
        saveShowFile(m_showPath, show);
    } catch (const Error &e) {
        return CommandAnswer::refused(e.message());
    }
    {
        const std::lock_guard lock(m_textMutex);
        m_show = show;
        ++m_showVersion;
        // A change not yet taken is replaced, not lost: each show is built on the one before. With
        // entry 0 and then entry 2 turned off, the second show has both off.
        m_changedShow = show;
        m_showChanged.store(true, std::memory_order_release);
    }
    changed();
    // Nothing was pushed for this change, so the output thread is woken to look at the flag.
    m_queue.wake();
    return CommandAnswer::taken();
}

} // namespace rivelta
