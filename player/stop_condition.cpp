// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_condition.h"

#include "duration_text.h"
#include "pattern.h"

#include <QRegularExpression>

#include <algorithm>

namespace rivelta {

using std::chrono::milliseconds;

// Turns the texts of a stop condition into values and, as the show begins, the condition into a
// step count or an end moment. showLimits() draws on timeUntil() for a time of day and on the loop
// length its caller passes in.
std::optional<milliseconds> parseShowDuration(const QString &text)
{
    return parseDurationText(text, kMaxShowDuration);
}

std::optional<QTime> parseClockTime(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("^([01]?\\d|2[0-3]):([0-5]\\d)$"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QTime(m.capturedView(1).toInt(), m.capturedView(2).toInt());
}

milliseconds timeUntil(const QDateTime &now, QTime until)
{
    QDateTime end = now;
    end.setTime(until);
    // Equality counts as passed: at exactly 22:00:00, an until of 22:00 means tomorrow, not a show
    // of no length.
    if (end <= now)
        end = end.addDays(1);
    return milliseconds(now.msecsTo(end));
}

int64_t stepsPerLoop(const Pattern &pattern)
{
    // At least 1, since std::clamp needs its low bound not above its high one. With 100 rows the
    // last is 98, so start 0 and stop 200 become 1 and 98: 98 steps.
    const int lastPlayable = std::max(1, pattern.rowCount() - 2);
    const int start = std::clamp(pattern.startRow(), 1, lastPlayable);
    const int stop = std::clamp(pattern.stopRow(), 1, lastPlayable);
    return start <= stop ? int64_t(stop) - start + 1 : 1;
}

ShowLimits showLimits(const StopCondition &condition, int64_t loopSteps, ClockTime now, const QDateTime &wallNow)
{
    ShowLimits limits;
    switch (condition.kind) {
    case StopCondition::Kind::Never:
        break;
    case StopCondition::Kind::Loops:
        limits.steps = condition.loops * loopSteps;
        break;
    case StopCondition::Kind::Duration:
        limits.end = now + condition.duration;
        break;
    case StopCondition::Kind::Until:
        limits.end = now + timeUntil(wallNow, condition.until);
        break;
    }
    return limits;
}

} // namespace rivelta
