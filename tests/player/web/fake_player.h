// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A player for the web tests: a status the test sets, commands it records
// and follows in the plainest way (stop stops, play plays a playlist it
// knows), safe to use from the server's threads.
#include "player_port.h"

#include <atomic>
#include <mutex>

namespace rivelta::web {

// This player answers the web server from a status held in memory, with no engine behind it.
// Commands and the test's own changes alter that status under one mutex and then raise the change
// count, while readers get copies. A test can thus act on one side, as the output thread would,
// and check on the other what the server passed on, through the status or the recorded commands.
class FakePlayer : public PlayerPort
{
public:
    FakePlayer()
    {
        m_status.state = PlayerStatus::State::Playing;
        m_status.playlist = QStringLiteral("Evening");
        m_status.item = QStringLiteral("chase");
        m_status.pattern = QStringLiteral("chase.LTP");
        m_status.song = QStringLiteral("song.ogg");
        m_status.row = 3;
        m_status.loop = 2;
        m_status.songPositionS = 42.5;
        m_status.songLengthS = 180.0;
        m_status.nextSlotPlaylist = QStringLiteral("Late");
        m_status.nextSlotStart = QStringLiteral("2026-12-01T21:30:00");
        m_status.schedule = {{0, QStringLiteral("Evening"), QStringLiteral("2026-12-01T17:02:00"),
                              QStringLiteral("2026-12-01T21:00:00"), true},
                             {1, QStringLiteral("Late"), QStringLiteral("2026-12-01T21:30:00"),
                              QStringLiteral("2026-12-01T22:00:00"), false}};
        m_status.playlists = {QStringLiteral("Evening"), QStringLiteral("Late")};
        m_status.plugins = {{QStringLiteral("BRX_Network"), QStringLiteral("sending")}};
        m_status.version = QStringLiteral("0.99.1");
        // Every third lamp is lit, beginning with index 0, so a shifted or inverted lamp row shows
        // up in a comparison.
        for (int c = 0; c < kLampCount; c += 3)
            m_status.lamps[size_t(c)] = 1;
    }

    PlayerStatus status() const override
    {
        // The copy is made under the lock, so a caller never sees a row from one change with lamps
        // from another.
        const std::lock_guard lock(m_mutex);
        return m_status;
    }
    // Read without the lock, so polling never waits for a command. The count is raised while the
    // mutex is still held, so a status fetched after seeing a new count includes that change.
    uint64_t changeCount() const override { return m_changes.load(); }

    CommandAnswer execute(const PlayerCommand &command) override
    {
        const std::lock_guard lock(m_mutex);
        // Recorded before it is followed, so commands that are refused or not found are in the
        // list as well.
        m_commands.append(command);
        CommandAnswer answer = follow(command);
        // The count rises whatever the answer was, even if the status stayed the same.
        ++m_changes;
        return answer;
    }

    // The test's own changes, as the output thread would make them.
    void setRow(int row)
    {
        const std::lock_guard lock(m_mutex);
        m_status.row = row;
        m_status.lamps.fill(0);
        // One lamp follows the row: row 3 lights index 3, and row kLampCount wraps round to index
        // 0. The row must not be negative, as the cast would turn it into a huge index.
        m_status.lamps[size_t(row % kLampCount)] = 1;
        ++m_changes;
    }
    QList<PlayerCommand> commands() const
    {
        const std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    // The caller must hold m_mutex. Locking it again in here would hang, since std::mutex is not
    // recursive.
    CommandAnswer follow(const PlayerCommand &command)
    {
        if (const auto *play = std::get_if<PlayPlaylist>(&command)) {
            // An unknown name returns before anything is changed, so the current show stays as it
            // was.
            if (!m_status.playlists.contains(play->name))
                return CommandAnswer::notFound(QStringLiteral("no playlist named \"%1\"").arg(play->name));
            m_status.state = PlayerStatus::State::Playing;
            m_status.playlist = play->name;
        } else if (std::holds_alternative<Stop>(command)) {
            m_status.state = PlayerStatus::State::Stopped;
            m_status.playlist.clear();
            m_status.lamps.fill(0);
        } else if (std::holds_alternative<Blackout>(command)) {
            // Only the lamps go out; state and playlist remain.
            m_status.lamps.fill(0);
        } else if (const auto *entry = std::get_if<SetScheduleEnabled>(&command)) {
            // Indexes count from 0, so with the two entries set up above, 2 is the first one not
            // found.
            if (entry->index >= m_status.schedule.size())
                return CommandAnswer::notFound(QStringLiteral("no schedule entry %1").arg(entry->index));
            m_status.schedule[entry->index].enabled = entry->enabled;
        } else if (std::holds_alternative<PlayPattern>(command)) {
            return CommandAnswer::refused(QStringLiteral("this show plays playlists only"));
        }
        // Commands without a branch of their own end here too: taken, with the status untouched.
        return CommandAnswer::taken();
    }

    mutable std::mutex m_mutex;
    PlayerStatus m_status;
    QList<PlayerCommand> m_commands;
    // Starts at 1, so a reader that begins with 0 sees the first status as news.
    std::atomic<uint64_t> m_changes{1};
};

} // namespace rivelta::web
