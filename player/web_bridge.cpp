// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_bridge.h"

#include "error.h"
#include "folder_file.h"
#include "ltp_file.h"

#include <QFileInfo>

namespace rivelta {

using web::CommandAnswer;

// Lets web threads see and steer a player that plays a single pattern. The player's side publishes
// its position, lamps and names here, and each change raises m_changes, which tells readers to
// fetch status() again. Commands go the other way: execute() checks them and pushes requests into
// m_queue, and takeRequest() hands them out. m_textMutex guards the names and the plugin list. The
// folder of the first pattern is kept as the place where other patterns are looked up.
WebBridge::WebBridge(QString version, const QString &patternPath)
    : m_version(std::move(version)), m_folder(QFileInfo(patternPath).absolutePath()),
      m_patternName(QFileInfo(patternPath).fileName())
{}

void WebBridge::setWaker(std::function<void()> waker)
{
    m_queue.setWaker(std::move(waker));
}

void WebBridge::setPlugins(const QList<web::PluginState> &plugins)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_plugins = plugins;
    }
    // Raised after the new text is in place and the mutex is released, so whoever sees the new
    // count also finds the new text. The other setters keep the same order.
    m_changes.fetch_add(1, std::memory_order_release);
}

void WebBridge::setPatternName(const QString &name)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_patternName = name;
    }
    m_changes.fetch_add(1, std::memory_order_release);
}

void WebBridge::setSongName(const QString &name)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_songName = name;
    }
    m_changes.fetch_add(1, std::memory_order_release);
}

void WebBridge::publish(int row, int64_t loop, bool playing, const OutputFrame &frame)
{
    // The count rises only when m_play reports true, so frames that it does not report cause no
    // new status.
    if (m_play.publish(row, loop, playing, frame))
        m_changes.fetch_add(1, std::memory_order_release);
}

void WebBridge::publishSong(std::optional<ClockDuration> position, std::optional<ClockDuration> length)
{
    if (m_play.publishSong(position, length))
        m_changes.fetch_add(1, std::memory_order_release);
}

std::optional<WebBridge::Request> WebBridge::takeRequest()
{
    return m_queue.take();
}

web::PlayerStatus WebBridge::status() const
{
    web::PlayerStatus status;
    status.state = m_play.playing() ? web::PlayerStatus::State::Playing : web::PlayerStatus::State::Stopped;
    m_play.fill(status);
    status.version = m_version;
    // Taken only for the texts; the version needs no lock, as it is set in the constructor.
    const std::lock_guard lock(m_textMutex);
    status.pattern = m_patternName;
    // With a single pattern playing, the current item and the pattern are the same name.
    status.item = m_patternName;
    status.song = m_songName;
    status.plugins = m_plugins;
    return status;
}

CommandAnswer WebBridge::execute(const web::PlayerCommand &command)
{
    using Kind = Request::Kind;
    // A hard stop becomes Stop, any other StopAtEndOfPass. The answer comes from the queue, so it
    // says whether the request was accepted, not that playing has ended.
    if (const auto *stop = std::get_if<web::Stop>(&command))
        return m_queue.push({stop->hard ? Kind::Stop : Kind::StopAtEndOfPass, {}, {}});
    if (std::holds_alternative<web::Blackout>(command))
        return m_queue.push({Kind::Blackout, {}, {}});
    if (const auto *play = std::get_if<web::PlayPattern>(&command))
        return playPattern(play->path);
    if (const auto *playlist = std::get_if<web::PlayPlaylist>(&command))
        return CommandAnswer::notFound(
            QStringLiteral("no playlist named \"%1\": this player plays one pattern").arg(playlist->name));
    if (std::holds_alternative<web::Next>(command))
        return CommandAnswer::refused(QStringLiteral("one pattern plays: there is no next item"));
    // Reached by any command not matched above.
    return CommandAnswer::refused(QStringLiteral("no show file: nothing is scheduled"));
}

CommandAnswer WebBridge::playPattern(const QString &path)
{
    // Gives either a refusal, passed on as it is, or the canonical path to read. It runs before
    // the comparison with the current name, so a replay goes through it too.
    const auto found = fileInFolder(m_folder, path, QStringLiteral("the pattern's folder"));
    if (const auto *refusal = std::get_if<CommandAnswer>(&found))
        return *refusal;
    const QString canonical = std::get<QString>(found);
    bool playing = false;
    {
        const std::lock_guard lock(m_textMutex);
        // Compares the path as it was sent: with "wave.ltp" playing, "wave.ltp" is queued as
        // PlayAgain and the file is not read again. The lock is released before anything is
        // pushed.
        playing = path == m_patternName;
    }
    if (playing)
        return m_queue.push({Request::Kind::PlayAgain, path, {}});
    try {
        // The file is read on the calling thread, so the request already carries the pattern when
        // the player takes it. If reading throws an Error, nothing is queued and its message
        // becomes the refusal.
        return m_queue.push({Request::Kind::PlayFile, path, readLtpFile(canonical)});
    } catch (const Error &e) {
        return CommandAnswer::refused(e.message());
    }
}

} // namespace rivelta
