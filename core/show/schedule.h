// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the entries of a show's schedule play. Each enabled entry makes one
// slot on each day it plays (its weekdays, within from .. until): from its
// start to its end on that local date, the end on the next day when it is
// not after the start. Where slots overlap, the entry of higher priority
// plays, and of equal priority the one earlier in the file; a slot that
// another cut into plays on once that one ends, as a slot of its own.
#include "local_time.h"
#include "show.h"
#include "sun_times.h"

#include <QHash>
#include <QList>

#include <optional>

namespace rivelta {

struct ScheduledSlot
{
    int entry = -1;        // index into the show's schedule
    Moment start = 0;      // when it plays ...
    Moment end = 0;        // ... and until when
    Moment entryStart = 0; // when the entry's own slot starts: before start when a higher one cut into it
    // A slot joined later than its own start plays the playlist from its
    // items, not from its lead-in.
    bool resumes() const { return start != entryStart; }
    friend bool operator==(const ScheduledSlot &, const ScheduledSlot &) = default;
};

class Schedule
{
public:
    explicit Schedule(const Show &show);

    // The slot playing at now, if any.
    std::optional<ScheduledSlot> slotAt(Moment now) const;
    // The slot playing at now (if any), then the ones after it: count slots
    // at most, in time order. Looks about three years ahead.
    QList<ScheduledSlot> slotsFrom(Moment now, int count) const;

    // The moment slotTime names on the local date, if the sun rises or sets there that day.
    std::optional<Moment> resolve(const SlotTime &slotTime, QDate date) const;

private:
    struct Candidate
    {
        int entry;
        Moment start;
        Moment end;
    };
    QList<Candidate> candidates(QDate first, QDate last) const;
    std::optional<Candidate> candidateOn(int entry, QDate date) const;
    bool beats(const Candidate &a, const Candidate &b) const;

    QList<ScheduleEntry> m_entries;
    std::optional<Site> m_site;
    mutable QHash<QDate, SunTimes> m_sun;
};

} // namespace rivelta
