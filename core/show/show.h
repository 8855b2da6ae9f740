// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A show: the playlists a player runs and the schedule that says when, as a
// show file (.rvshow) holds them. Paths stay as the file writes them,
// relative to the show file's folder; resolvedPath() makes them usable.
// Keys this program does not know are kept in `unknown` at every level, so
// a show written by a newer program loses nothing when this one saves it.
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace rivelta {

inline constexpr int kShowFormatVersion = 1;

struct Site
{
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
    QJsonObject unknown;
    friend bool operator==(const Site &, const Site &) = default;
};

struct PlaylistItem
{
    QString pattern; // a Lite Pattern file
    QString audio;   // empty: none
    // Passes of start..stop. Neither it nor duration set: one pass, or as
    // long as the item's song when it has one.
    std::optional<int> repeat;
    std::optional<std::chrono::milliseconds> duration;
    std::optional<int> startRow; // unset: the file's
    std::optional<int> stopRow;
    std::optional<int> intervalMs; // unset: from the file's speed
    QJsonObject unknown;
    friend bool operator==(const PlaylistItem &, const PlaylistItem &) = default;
};

struct Playlist
{
    QString name;
    QList<PlaylistItem> leadIn;
    QList<PlaylistItem> items;
    QList<PlaylistItem> leadOut;
    bool loop = false;
    bool shuffle = false;
    QJsonObject unknown;
    friend bool operator==(const Playlist &, const Playlist &) = default;
};

// A time of day: a clock time, or sunrise or sunset at the site with an offset.
struct SlotTime
{
    enum class Kind { Clock, Sunrise, Sunset };
    Kind kind = Kind::Clock;
    int seconds = 0; // Clock: since midnight; sun: the offset, negative for before
    friend bool operator==(const SlotTime &, const SlotTime &) = default;
    bool needsSun() const { return kind != Kind::Clock; }
};

enum class StopMode {
    FinishLoop, // finish the pass through the items, then the lead-out
    Graceful,   // finish the item, then the lead-out
    Hard,       // dark at once
};

// Days of the week as bits: Monday is bit 0, Sunday bit 6.
using Weekdays = uint8_t;
inline constexpr Weekdays kEveryDay = 0x7f;
inline bool playsOn(Weekdays days, QDate date)
{
    return days & (1u << (date.dayOfWeek() - 1));
}

struct ScheduleEntry
{
    QString playlist;
    Weekdays days = kEveryDay;
    QDate from;  // invalid: no first date
    QDate until; // invalid: no last date
    SlotTime start;
    SlotTime end;
    StopMode stop = StopMode::Graceful;
    int priority = 0;
    bool enabled = true;
    QJsonObject unknown;
    friend bool operator==(const ScheduleEntry &, const ScheduleEntry &) = default;
};

struct Show
{
    std::optional<Site> site;
    QString rig; // the rig file the player's page draws, as written; empty: none
    QList<Playlist> playlists;
    QList<ScheduleEntry> schedule;
    QJsonObject unknown;
    QString folder; // the absolute folder of the file it was read from; not written
    friend bool operator==(const Show &, const Show &) = default;

    // The playlist of that name, or null.
    const Playlist *playlist(const QString &name) const;
    // A path as the show writes it, made absolute against the show's folder.
    QString resolvedPath(const QString &written) const;
};

} // namespace rivelta
