// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a playlist is, as a state machine driven by events: an item ended,
// an item could not be played, a stop was asked for. It knows no time, so a
// driver and its tests move it on at will.
//
// Order: the lead-in, then passes through the items (one pass, or one after
// the other while the playlist loops; shuffled anew for each pass when it
// shuffles), then the lead-out, then the end. A stop:
// - finish-loop: no new pass; the pass in progress plays to its end, then
//   the lead-out (in the lead-in, where no pass has begun: as graceful);
// - graceful: the item in progress plays to its end, then the lead-out;
// - hard: the end at once.
// A later stop request can only make the stop come sooner. A stop during
// the lead-out lets it finish, unless it is hard.
#include "show.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <random>

namespace rivelta {

enum class PlaylistPart { LeadIn, Items, LeadOut, Ended };

class PlaylistRun
{
public:
    enum class Entry {
        AtStart, // the slot begins now: from the lead-in
        Joining, // the slot began earlier (a restart, a power cut): from the items
    };

    PlaylistRun(const Playlist &playlist, Entry entry, uint32_t shuffleSeed);

    const Playlist &playlist() const { return m_playlist; }
    PlaylistPart part() const { return m_part; }
    bool finished() const { return m_part == PlaylistPart::Ended; }
    // The item playing: its index in its part's list (for the items, in
    // the file's order, not the shuffled one).
    int index() const;
    const PlaylistItem &item() const;
    // Passes through the items begun so far.
    int pass() const { return m_pass; }
    std::optional<StopMode> stopRequested() const { return m_stop; }
    // True when a looping playlist went to its lead-out because a whole pass
    // found no item it could play.
    bool gaveUp() const { return m_gaveUp; }

    void itemEnded();
    // The item could not be played (its pattern or song is missing): on to
    // the next, as if it had ended.
    void itemSkipped();
    void requestStop(StopMode mode);

private:
    const QList<PlaylistItem> &partItems() const;
    void advance();
    void enterLeadIn();
    void enterItems();
    void startPass();
    void enterLeadOut();

    Playlist m_playlist;
    PlaylistPart m_part = PlaylistPart::Ended;
    int m_position = 0; // within the part (the pass order for the items)
    QList<int> m_order; // the pass order of the items
    int m_pass = 0;
    bool m_playedInPass = false;
    bool m_gaveUp = false;
    std::optional<StopMode> m_stop;
    std::mt19937 m_random;
};

} // namespace rivelta
