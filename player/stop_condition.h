// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a show ends: after a number of loops, after a duration, at a time of
// day, or never (until a signal). The texts of --for and --until are read
// here, and the condition is turned into limits once the show begins.
#include "clock.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <chrono>
#include <cstdint>
#include <optional>

namespace rivelta {

class Pattern;

struct StopCondition
{
    enum class Kind { Never, Loops, Duration, Until };
    Kind kind = Kind::Never;
    int64_t loops = 0;                     // Loops: 1 or more
    std::chrono::milliseconds duration{0}; // Duration: more than 0
    QTime until;                           // Until: a time of day, minutes only
};

// The longest --for: a year. Anything longer is surely a typing slip, and
// the limit keeps the arithmetic on the clock far from overflowing.
inline constexpr std::chrono::hours kMaxShowDuration{24 * 366};

// "90s", "15m", "2h", "1h30m", "500ms"; a bare number is seconds. Empty when
// the text is none of these, is 0 or is longer than kMaxShowDuration.
std::optional<std::chrono::milliseconds> parseShowDuration(const QString &text);

// "HH:MM" or "H:MM" on the 24-hour clock; empty for anything else.
std::optional<QTime> parseClockTime(const QString &text);

// From now to the next moment the clock shows until: later today, or
// tomorrow when that moment has passed or is now. Local days are counted as
// the calendar counts them, so a night that changes the clock still ends
// when the wall clock says.
std::chrono::milliseconds timeUntil(const QDateTime &now, QTime until);

// The steps of one loop: the rows from the start row to the stop row once
// both are kept inside the pattern, as the tick keeps them; 1 when the start
// row lies after the stop row (every step then plays the start row).
int64_t stepsPerLoop(const Pattern &pattern);

struct ShowLimits
{
    int64_t steps = 0;            // 0: no limit on the steps
    std::optional<ClockTime> end; // the moment the show ends
};

// The limits of a show that begins at now (the wall clock reads wallNow).
ShowLimits showLimits(const StopCondition &condition, int64_t loopSteps, ClockTime now, const QDateTime &wallNow);

} // namespace rivelta
