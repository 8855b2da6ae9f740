// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web page may see of the player and ask of it. The server calls
// this from its own threads: every member must answer at once, never wait
// on the output thread and never make it wait (a real player publishes its
// state as it plays and takes commands in at its next wake).
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace rivelta::web {

inline constexpr int kLampCount = 32;

struct PluginState
{
    QString name;
    QString state; // the plugin's own words: "sending", "no link", "failed"
    bool operator==(const PluginState &) const = default;
};

// One entry of tonight's schedule, with its times resolved.
struct ScheduleSlot
{
    int index = 0; // the entry's place in the show's schedule, from 0
    QString playlist;
    QString start; // ISO 8601 local date and time
    QString end;
    bool enabled = true;
    bool operator==(const ScheduleSlot &) const = default;
};

struct PlayerStatus
{
    enum class State { Playing, Waiting, Stopped };

    State state = State::Stopped;
    QString playlist; // empty when no playlist plays
    QString item;     // the playlist's item, as the show names it
    QString pattern;  // the pattern file, as the show names it
    QString song;     // empty without music
    int row = 0;
    int64_t loop = 0;
    std::optional<double> songPositionS; // with music only
    std::optional<double> songLengthS;
    QString nextSlotPlaylist;     // empty when nothing more is scheduled
    QString nextSlotStart;        // ISO 8601 local date and time
    QList<ScheduleSlot> schedule; // tonight's, in time order
    QStringList playlists;        // what play may name
    QList<PluginState> plugins;
    QString version;
    std::array<uint8_t, kLampCount> lamps{}; // channel 1..32: 0 off, 1..9 as a step digit, 1 full

    bool operator==(const PlayerStatus &) const = default;
};

QString stateWord(PlayerStatus::State state);

struct PlayPlaylist
{
    QString name;
};
struct PlayPattern
{
    QString path;
};
struct Stop
{
    bool hard = false;
};
struct Blackout
{};
struct Next
{};
struct SetScheduleEnabled
{
    int index = 0;
    bool enabled = true;
};

using PlayerCommand = std::variant<PlayPlaylist, PlayPattern, Stop, Blackout, Next, SetScheduleEnabled>;

// The player's answer to a command: taken, or refused for a reason the user
// can act on.
struct CommandAnswer
{
    enum class Outcome { Taken, NotFound, Refused };
    Outcome outcome = Outcome::Taken;
    QString reason;

    static CommandAnswer taken() { return {}; }
    static CommandAnswer notFound(const QString &why) { return {Outcome::NotFound, why}; }
    static CommandAnswer refused(const QString &why) { return {Outcome::Refused, why}; }
};

class PlayerPort
{
public:
    virtual ~PlayerPort() = default;
    virtual PlayerStatus status() const = 0;
    // Goes up whenever status() would answer something new; the event
    // stream compares it instead of the whole status.
    virtual uint64_t changeCount() const = 0;
    virtual CommandAnswer execute(const PlayerCommand &command) = 0;
};

} // namespace rivelta::web
