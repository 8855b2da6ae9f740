// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule.h"

#include <algorithm>

namespace rivelta {

namespace {

// A slot made on a date starts no earlier than 12 hours before that day
// (sunrise minus its longest offset) and ends no later than 12 hours past
// the next day; with an hour for a change of the clock.
constexpr Moment kReachBefore = 13 * 3600;
// The look-ahead grows by these steps until enough slots are found.
constexpr int kHorizonDays[] = {4, 32, 400, 1100};

} // namespace

Schedule::Schedule(const Show &show) : m_entries(show.schedule), m_site(show.site) {}

std::optional<Moment> Schedule::resolve(const SlotTime &slotTime, QDate date) const
{
    if (slotTime.kind == SlotTime::Kind::Clock)
        return localMoment(date, slotTime.seconds);
    if (!m_site)
        return std::nullopt;
    auto it = m_sun.constFind(date);
    if (it == m_sun.constEnd())
        it = m_sun.insert(date, sunTimes(*m_site, date));
    const std::optional<Moment> event = slotTime.kind == SlotTime::Kind::Sunrise ? it->rise : it->set;
    if (!event)
        return std::nullopt;
    return *event + slotTime.seconds;
}

std::optional<Schedule::Candidate> Schedule::candidateOn(int entry, QDate date) const
{
    const ScheduleEntry &e = m_entries.at(entry);
    if (!e.enabled || !playsOn(e.days, date) || (e.from.isValid() && date < e.from)
        || (e.until.isValid() && date > e.until))
        return std::nullopt;
    const auto start = resolve(e.start, date);
    auto end = resolve(e.end, date);
    // Two clock times are compared as the clock shows them: a slot whose
    // start and end both fall in the hour the clock skips is empty that
    // day, not a day long.
    const bool nextDay = e.start.kind == SlotTime::Kind::Clock && e.end.kind == SlotTime::Kind::Clock
        ? e.end.seconds <= e.start.seconds
        : end && start && *end <= *start;
    if (nextDay)
        end = resolve(e.end, date.addDays(1));
    if (!start || !end || *end <= *start)
        return std::nullopt;
    return Candidate{entry, *start, *end};
}

QList<Schedule::Candidate> Schedule::candidates(QDate first, QDate last) const
{
    QList<Candidate> all;
    for (QDate date = first; date <= last; date = date.addDays(1))
        for (int entry = 0; entry < m_entries.size(); ++entry)
            if (const auto c = candidateOn(entry, date))
                all.append(*c);
    return all;
}

// Higher priority wins; then the entry earlier in the file; then the slot
// that began first.
bool Schedule::beats(const Candidate &a, const Candidate &b) const
{
    const int pa = m_entries.at(a.entry).priority;
    const int pb = m_entries.at(b.entry).priority;
    if (pa != pb)
        return pa > pb;
    if (a.entry != b.entry)
        return a.entry < b.entry;
    return a.start < b.start;
}

QList<ScheduledSlot> Schedule::slotsFrom(Moment now, int count) const
{
    QList<ScheduledSlot> found;
    if (count <= 0 || m_entries.isEmpty())
        return found;
    const QDate today = localDate(now);
    for (const int horizon : kHorizonDays) {
        const QDate last = today.addDays(horizon);
        // Slots of later days may start from here on: what lies beyond is not final.
        const Moment settled = localMoment(last.addDays(1), 0) - kReachBefore;
        QList<Candidate> all = candidates(today.addDays(-2), last);
        std::sort(all.begin(), all.end(), [](const Candidate &a, const Candidate &b) { return a.start < b.start; });
        QList<Moment> bounds;
        for (const Candidate &c : all)
            bounds << c.start << c.end;
        std::sort(bounds.begin(), bounds.end());
        bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

        found.clear();
        // Slots that ended by now are dropped only once merged, so that a
        // slot playing now keeps its own start.
        auto ahead = [&] {
            return std::count_if(found.cbegin(), found.cend(), [&](const ScheduledSlot &s) { return s.end > now; });
        };
        // One slot more than asked: the one before it is then known to end where it ends.
        for (qsizetype i = 0; i + 1 < bounds.size() && bounds[i] < settled && ahead() <= count; ++i) {
            const Moment from = bounds[i];
            const Moment to = bounds[i + 1];
            const Candidate *winner = nullptr;
            for (const Candidate &c : all) {
                if (c.start > from)
                    break;
                if (c.end >= to && (!winner || beats(c, *winner)))
                    winner = &c;
            }
            if (!winner)
                continue;
            if (!found.isEmpty()) {
                ScheduledSlot &previous = found.last();
                if (previous.entry == winner->entry && previous.entryStart == winner->start && previous.end == from) {
                    previous.end = to;
                    continue;
                }
            }
            found.append(ScheduledSlot{winner->entry, from, to, winner->start});
        }
        found.removeIf([&](const ScheduledSlot &s) { return s.end <= now; });
        // The last slot may go on past what is settled; the ones before it are final.
        while (!found.isEmpty() && found.last().end > settled)
            found.removeLast();
        if (found.size() >= count) {
            found.resize(count);
            return found;
        }
    }
    return found;
}

std::optional<ScheduledSlot> Schedule::slotAt(Moment now) const
{
    const QList<ScheduledSlot> found = slotsFrom(now, 1);
    if (found.isEmpty() || found.first().start > now)
        return std::nullopt;
    return found.first();
}

} // namespace rivelta
