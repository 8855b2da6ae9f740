// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real player as the web page sees it. The output thread publishes
// what it plays after every wake (atomic stores, no lock it could wait on)
// and takes the page's commands at its next wake; the server's threads
// read the published state and queue commands, then wake the output
// thread's clock. A pattern the page asks for is read on the server's
// thread, so the output thread never reads a file.
#include "ltp_reader.h"
#include "output_frame.h"
#include "player_port.h"
#include "published_play.h"
#include "web_queue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace rivelta {

class WebBridge : public web::PlayerPort
{
public:
    // A command for the output thread, checked and ready.
    struct Request
    {
        enum class Kind { Stop, StopAtEndOfPass, Blackout, PlayFile, PlayAgain };
        Kind kind = Kind::Stop;
        QString name;       // PlayFile: the pattern as the page names it
        LtpContent content; // PlayFile: the file, read
    };

    // patternPath: the pattern the player was started with; the page may
    // play the patterns in its folder.
    WebBridge(QString version, const QString &patternPath);

    // Called when a command is queued; wakes the output thread. Empty: no
    // thread to wake (the show has ended).
    void setWaker(std::function<void()> waker);

    // --- the output thread
    void setPlugins(const QList<web::PluginState> &plugins);
    void setPatternName(const QString &name);
    // The song's file name; empty: no song.
    void setSongName(const QString &name);
    // After every wake: the row, the loop, whether steps are due, the lamps.
    void publish(int row, int64_t loop, bool playing, const OutputFrame &frame);
    // The song's place and length (each empty when unknown or no song).
    void publishSong(std::optional<ClockDuration> position, std::optional<ClockDuration> length);
    // The oldest queued command, if any; never waits for a server thread.
    std::optional<Request> takeRequest();

    // --- the server's threads
    web::PlayerStatus status() const override;
    uint64_t changeCount() const override { return m_changes.load(std::memory_order_acquire); }
    web::CommandAnswer execute(const web::PlayerCommand &command) override;

private:
    web::CommandAnswer playPattern(const QString &path);

    const QString m_version;
    const QString m_folder;

    PublishedPlay m_play;
    std::atomic<uint64_t> m_changes{1};

    mutable std::mutex m_textMutex; // the names, changed rarely
    QString m_patternName;
    QString m_songName;
    QList<web::PluginState> m_plugins;

    WebQueue<Request> m_queue;
};

} // namespace rivelta
