// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A show's schedule as the web page shows it: the slot that starts next,
// and each entry's own slots of the next day (the ones turned off too, so
// they can be turned on again), with their local times.
#include "local_time.h"
#include "player_port.h"
#include "show.h"

#include <QList>
#include <QString>

namespace rivelta {

struct ShowScheduleView
{
    QString nextPlaylist; // empty: nothing more is scheduled
    QString nextStart;
    QList<web::ScheduleSlot> entries; // in time order
    // It stays as it is until then: no slot starts or ends before.
    Moment validUntil = 0;
};

// The view at now. The next slot is the first of the schedule (priorities
// and all) to start after now; the entries' slots are each entry's own, as
// if it were the only one, that end after now and start within a day.
ShowScheduleView showScheduleView(const Show &show, Moment now);

// "2026-12-01T21:30:00": a moment as the local clock shows it.
QString localTimeText(Moment moment);

} // namespace rivelta
