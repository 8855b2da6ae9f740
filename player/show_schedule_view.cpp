// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_schedule_view.h"

#include "schedule.h"

#include <algorithm>

namespace rivelta {

namespace {

constexpr Moment kDay = kSecondsPerDay;
// Looked at again at least this often, so that a day's view moves on.
constexpr Moment kLookAgain = 60;

// The entry's own slot playing now or next, as if the others were not there (and it were on).
QList<ScheduledSlot> ownSlots(const Show &show, int entry, Moment now)
{
    Show alone = show;
    for (int i = 0; i < alone.schedule.size(); ++i)
        alone.schedule[i].enabled = i == entry;
    return Schedule(alone).slotsFrom(now, 1);
}

} // namespace

QString localTimeText(Moment moment)
{
    return localDateTime(moment).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

ShowScheduleView showScheduleView(const Show &show, Moment now)
{
    ShowScheduleView view;
    view.validUntil = now + kLookAgain;
    auto until = [&](Moment moment) {
        if (moment > now)
            view.validUntil = std::min(view.validUntil, moment);
    };
    for (const ScheduledSlot &slot : Schedule(show).slotsFrom(now, 2)) {
        until(slot.start);
        until(slot.end);
        if (slot.start > now && view.nextPlaylist.isEmpty()) {
            view.nextPlaylist = show.schedule.at(slot.entry).playlist;
            view.nextStart = localTimeText(slot.start);
        }
    }
    QList<ScheduledSlot> own;
    for (int entry = 0; entry < show.schedule.size(); ++entry)
        for (const ScheduledSlot &slot : ownSlots(show, entry, now))
            if (slot.start < now + kDay)
                own << slot;
    std::stable_sort(own.begin(), own.end(),
                     [](const ScheduledSlot &a, const ScheduledSlot &b) { return a.start < b.start; });
    for (const ScheduledSlot &slot : own) {
        until(slot.start);
        until(slot.end);
        const ScheduleEntry &entry = show.schedule.at(slot.entry);
        view.entries << web::ScheduleSlot{slot.entry, entry.playlist, localTimeText(slot.start),
                                          localTimeText(slot.end), entry.enabled};
    }
    return view;
}

} // namespace rivelta
