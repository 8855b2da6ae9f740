// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_time.h"

#include <algorithm>
#include <array>
#include <optional>

namespace rivelta {

namespace {

// Seconds the local clock is ahead of UTC at moment.
int utcOffsetAt(Moment moment)
{
    return QDateTime::fromSecsSinceEpoch(moment, Qt::LocalTime).offsetFromUtc();
}

// The first moment after before that has the offset of after, where the
// offset changes once between the two: found by halving the span.
Moment transitionBetween(Moment before, Moment after)
{
    const int offsetAfter = utcOffsetAt(after);
    while (after - before > 1) {
        const Moment middle = before + (after - before) / 2;
        if (utcOffsetAt(middle) == offsetAfter)
            after = middle;
        else
            before = middle;
    }
    return after;
}

} // namespace

Moment localMoment(QDate date, int secondsOfDay)
{
    // The moment the clock would show this time if it ran on UTC.
    const Moment asUtc = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + secondsOfDay;
    // The offsets in force around it; no zone changes twice within a day.
    const std::array<int, 2> offsets{utcOffsetAt(asUtc - kSecondsPerDay), utcOffsetAt(asUtc + kSecondsPerDay)};
    std::optional<Moment> first;
    for (const int offset : offsets) {
        const Moment candidate = asUtc - offset;
        if (utcOffsetAt(candidate) == offset)
            first = first ? std::min(*first, candidate) : candidate;
    }
    if (first)
        return *first;
    // In the gap the clock jumps over: the moment of the jump.
    const Moment a = asUtc - std::max(offsets[0], offsets[1]);
    const Moment b = asUtc - std::min(offsets[0], offsets[1]);
    return transitionBetween(a, b);
}

QDateTime localDateTime(Moment moment)
{
    return QDateTime::fromSecsSinceEpoch(moment, Qt::LocalTime);
}

QDate localDate(Moment moment)
{
    return localDateTime(moment).date();
}

Moment momentOf(const QDateTime &time)
{
    return time.toSecsSinceEpoch();
}

} // namespace rivelta
