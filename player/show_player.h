// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A show as the player runs it: dark between slots; each slot's playlist
// played on deadlines counted from the slot's wall-clock start (so players
// on several boards whose clocks NTP keeps together step together); each
// slot stopped as its entry says; the next day the same again.
//
// An item with a song starts its song at the item's moment, and its steps
// follow the song's clock (what has reached the device); the item's end
// stays on the slot's deadlines, so the items after it are not moved by how
// long a song took to start.
//
// It does no waiting of its own: a driver waits on the engine's clock until
// the moment wake() returned, then calls wake() again. A wake-up early or in
// between does no harm. Tests drive it on a simulated clock.
#include "item_plan.h"
#include "pattern.h"
#include "pattern_cache.h"
#include "playlist_run.h"
#include "schedule.h"
#include "show.h"
#include "show_engine.h"
#include "song_shelf.h"
#include "wall_clock.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace rivelta {

class ShowPlayer
{
public:
    using Log = std::function<void(const QString &)>;

    // songs: where the items' songs come from; null plays every item
    // without its song (--no-audio).
    ShowPlayer(ShowEngine &engine, const WallClock &wall, Log log, SongShelf *songs = nullptr);
    ~ShowPlayer();
    ShowPlayer(const ShowPlayer &) = delete;
    ShowPlayer &operator=(const ShowPlayer &) = delete;

    // The show to run from now on. While a slot plays that the new show
    // leaves as it was (the same entry, times and playlist), it plays on
    // without a gap; otherwise it ends dark at once and the new show's slot
    // of the moment is joined.
    void setShow(const Show &show);
    // Plays the named playlist now, once through (a looping one for one
    // pass), then is finished. False when the show has no such playlist.
    bool playPlaylist(const Show &show, const QString &name);

    // Does what is due now; the moment to be woken next.
    ClockTime wake();
    // Dark at once; nothing plays after.
    void stopDark();
    // The playlist of --playlist has ended, or stopDark() was called.
    bool finished() const { return m_finished; }

    // For the status line: the pass through the items, 0 while dark.
    int pass() const { return m_run ? m_run->pass() : 0; }

    // How much later than its device reports it the songs' output is heard
    // (output_delay.h): every item's steps move by it from its next item on.
    void setOutputDelay(ClockDuration delay) { m_outputDelay = delay; }

    // The web page's commands, between wakes. playNow plays playlist now in
    // place of what plays, as the playlist says (a looping one until a
    // stop), until the schedule's next slot begins; the slot it cut into is
    // over. stopNow ends what plays as mode says; its slot is then over.
    // skipItem goes on to the next item. Each is false when nothing plays.
    void playNow(const Playlist &playlist);
    bool stopNow(StopMode mode);
    bool skipItem();
    // What plays: null while dark; its item as the show file names it.
    const PlaylistRun *run() const { return m_run ? &*m_run : nullptr; }
    QString itemName() const;
    // The song of the item playing, by its file name; empty without one.
    QString songName() const { return m_song ? m_songName : QString(); }
    // Where that song is and how long it is; empty when unknown or none.
    std::optional<ClockDuration> songPosition() const;
    std::optional<ClockDuration> songLength() const { return m_song ? m_song->length() : std::nullopt; }

private:
    using Nanos = std::chrono::nanoseconds;

    ClockTime wakeUp();
    void say(const QString &line);
    void tell();
    Nanos wallNow() const;
    ClockTime clockTimeOf(Nanos wall) const;
    void followWallClock();
    void playOn(Nanos now);
    void beginSlotIfDue(Nanos now);
    void beginSlot(const ScheduledSlot &slot, Nanos now);
    void prepareUpcoming(Nanos now);
    void beginItem(Nanos start);
    QString prepare(const PlaylistItem &item);
    void prepareSongOf(const PlaylistItem &item);
    void retireSong();
    void watchSong();
    QString itemLine() const;
    void playDueSteps();
    void preloadNext();
    void goDark();
    std::optional<Nanos> nextSlotBoundary(Nanos now);
    std::optional<PlaylistRun> runFor(const ScheduledSlot &slot, Nanos now) const;
    bool entryUnchangedIn(const Show &show, int entry) const;
    bool givesWayToTheSchedule(Nanos now);

    ShowEngine &m_engine;
    const WallClock &m_wall;
    Log m_log;
    QStringList m_pendingLog;
    // The wall clock minus the engine's clock: taken when a show is first
    // set, then followed as the wall clock is set.
    Nanos m_offset{0};

    Show m_show;
    std::optional<Schedule> m_schedule; // empty: --playlist
    bool m_finished = false;
    // A slot under way is joined from its items: the player has just
    // started, the show was reloaded or the clock was set.
    bool m_joinLate = true;

    std::optional<ScheduledSlot> m_slot;     // the slot playing
    std::optional<ScheduledSlot> m_doneSlot; // played to its end: dark until it is over
    // While dark: when the schedule has something to do next, worked out
    // once; the slot that starts then, if one does; whether its first
    // pattern has been read ahead.
    std::optional<Nanos> m_nextBoundary;
    std::optional<ScheduledSlot> m_upcoming;
    bool m_upcomingPrepared = false;
    std::optional<PlaylistRun> m_run;

    Pattern m_pattern;
    ItemPlan m_plan;
    Nanos m_itemEnd{0};
    bool m_preloadPending = false;
    PatternCache m_cache;

    SongShelf *m_songs;
    Nanos m_outputDelay{0};
    std::unique_ptr<ItemSong> m_song; // the song of the item playing
    QString m_songName;
    bool m_songFailureTold = false;
};

} // namespace rivelta
