// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wall-clock times of the system's time zone (TZ), to the second, and the
// moments they name. A moment is seconds since 1970-01-01 00:00 UTC, so it
// does not care about daylight saving; a local time does.
#include <QDate>
#include <QDateTime>

namespace rivelta {

using Moment = qint64;

inline constexpr int kSecondsPerDay = 86'400;

// The moment the local clock shows date and secondsOfDay (0 .. 86399). A
// time the clock skips on a spring-forward day gives the moment it jumps (a
// slot at 02:30 starts at 03:00); a time it shows twice on a fall-back day
// gives the first of the two.
Moment localMoment(QDate date, int secondsOfDay);

QDateTime localDateTime(Moment moment);
QDate localDate(Moment moment);
Moment momentOf(const QDateTime &time);

} // namespace rivelta
