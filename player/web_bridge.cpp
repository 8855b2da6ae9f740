// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_bridge.h"

#include "error.h"
#include "ltp_file.h"

#include <QDir>
#include <QFileInfo>

namespace rivelta {

namespace {

// The queue is short: a page sends a command a click.
constexpr size_t kMaxQueued = 16;

using web::CommandAnswer;

} // namespace

WebBridge::WebBridge(QString version, const QString &patternPath)
    : m_version(std::move(version))
    , m_folder(QFileInfo(patternPath).absolutePath())
    , m_patternName(QFileInfo(patternPath).fileName())
{
}

void WebBridge::setWaker(std::function<void()> waker)
{
    const std::lock_guard lock(m_queueMutex);
    m_waker = std::move(waker);
}

void WebBridge::setPlugins(const QList<web::PluginState> &plugins)
{
    {
        const std::lock_guard lock(m_textMutex);
        m_plugins = plugins;
    }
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

void WebBridge::publish(int row, int64_t loop, bool playing, const OutputFrame &frame)
{
    bool changed = m_row.exchange(row, std::memory_order_relaxed) != row;
    changed = (m_loop.exchange(loop, std::memory_order_relaxed) != loop) || changed;
    changed = (m_playing.exchange(playing, std::memory_order_relaxed) != playing) || changed;
    for (size_t word = 0; word < m_lamps.size(); ++word) {
        uint64_t packed = 0;
        for (int c = 0; c < 8; ++c)
            packed |= uint64_t(frame.value(int(word) * 8 + c + 1)) << (8 * c);
        changed = (m_lamps[word].exchange(packed, std::memory_order_relaxed) != packed) || changed;
    }
    if (changed)
        m_changes.fetch_add(1, std::memory_order_release);
}

std::optional<WebBridge::Request> WebBridge::takeRequest()
{
    // A server thread holds the lock only to push: try, and look again at
    // the next wake rather than wait.
    std::unique_lock lock(m_queueMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_requests.empty())
        return std::nullopt;
    Request request = std::move(m_requests.front());
    m_requests.pop_front();
    return request;
}

web::PlayerStatus WebBridge::status() const
{
    web::PlayerStatus status;
    status.state = m_playing.load(std::memory_order_relaxed) ? web::PlayerStatus::State::Playing
                                                             : web::PlayerStatus::State::Stopped;
    status.row = m_row.load(std::memory_order_relaxed);
    status.loop = m_loop.load(std::memory_order_relaxed);
    for (size_t word = 0; word < m_lamps.size(); ++word) {
        const uint64_t packed = m_lamps[word].load(std::memory_order_relaxed);
        for (size_t c = 0; c < 8; ++c)
            status.lamps[word * 8 + c] = uint8_t(packed >> (8 * c));
    }
    status.version = m_version;
    const std::lock_guard lock(m_textMutex);
    status.pattern = m_patternName;
    status.item = m_patternName;
    status.plugins = m_plugins;
    return status;
}

CommandAnswer WebBridge::execute(const web::PlayerCommand &command)
{
    using Kind = Request::Kind;
    if (const auto *stop = std::get_if<web::Stop>(&command))
        return queue({stop->hard ? Kind::Stop : Kind::StopAtEndOfPass, {}, {}});
    if (std::holds_alternative<web::Blackout>(command))
        return queue({Kind::Blackout, {}, {}});
    if (const auto *play = std::get_if<web::PlayPattern>(&command))
        return playPattern(play->path);
    if (const auto *playlist = std::get_if<web::PlayPlaylist>(&command))
        return CommandAnswer::notFound(
            QStringLiteral("no playlist named \"%1\": this player plays one pattern").arg(playlist->name));
    if (std::holds_alternative<web::Next>(command))
        return CommandAnswer::refused(QStringLiteral("one pattern plays: there is no next item"));
    return CommandAnswer::refused(QStringLiteral("no show file: nothing is scheduled"));
}

CommandAnswer WebBridge::queue(Request request)
{
    const std::lock_guard lock(m_queueMutex);
    if (!m_waker)
        return CommandAnswer::refused(QStringLiteral("the show is not running"));
    if (m_requests.size() >= kMaxQueued)
        return CommandAnswer::refused(QStringLiteral("the player is busy: try again"));
    m_requests.push_back(std::move(request));
    m_waker();
    return CommandAnswer::taken();
}

CommandAnswer WebBridge::playPattern(const QString &path)
{
    // The path was checked to stay inside the folder; a link must not lead
    // out of it either.
    const QDir folder(m_folder);
    const QFileInfo file(folder.filePath(path));
    const QString canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !file.isFile())
        return CommandAnswer::notFound(QStringLiteral("no pattern \"%1\" beside the one playing").arg(path));
    if (!canonical.startsWith(canonicalFolder + QLatin1Char('/')))
        return CommandAnswer::refused(QStringLiteral("\"%1\" leads out of the pattern's folder").arg(path));
    bool playing = false;
    {
        const std::lock_guard lock(m_textMutex);
        playing = path == m_patternName;
    }
    if (playing)
        return queue({Request::Kind::PlayAgain, path, {}});
    try {
        return queue({Request::Kind::PlayFile, path, readLtpFile(canonical)});
    } catch (const Error &e) {
        return CommandAnswer::refused(e.message());
    }
}

} // namespace rivelta
