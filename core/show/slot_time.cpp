// SPDX-License-Identifier: GPL-3.0-or-later
#include "slot_time.h"

#include "duration_text.h"

#include <QRegularExpression>

namespace rivelta {

namespace {

// Converts between the text of a schedule time and a SlotTime. parseSlotTime tries the clock form
// first and then sunrise or sunset with an optional offset, and returns nullopt if neither fits.
// The seconds count from midnight for a clock time and from the sun event, with a sign, for the
// others; slotTimeText turns both back into text.
std::optional<SlotTime> clockTime(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("^([01]\\d|2[0-3]):([0-5]\\d)(?::([0-5]\\d))?$"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // 18:30 gives 18 * 3600 + 30 * 60 = 66600; seconds left out count as 0.
    const int seconds = m.capturedView(1).toInt() * 3600 + m.capturedView(2).toInt() * 60
        + (m.hasCaptured(3) ? m.capturedView(3).toInt() : 0);
    return SlotTime{SlotTime::Kind::Clock, seconds};
}

std::optional<SlotTime> sunTime(const QString &text)
{
    static const QRegularExpression sun(QStringLiteral("^(sunrise|sunset)(?:([+-])(.+))?$"));
    const QRegularExpressionMatch m = sun.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    SlotTime slotTime;
    slotTime.kind = m.capturedView(1) == u"sunrise" ? SlotTime::Kind::Sunrise : SlotTime::Kind::Sunset;
    if (m.hasCaptured(2)) {
        const auto offset = parseDurationText(m.captured(3), kMaxSunOffset);
        // Offsets are whole seconds, as the rest of the schedule is.
        if (!offset || offset->count() % 1000 != 0)
            return std::nullopt;
        // The offset is in milliseconds: sunset-15m gives 900000 / 1000 * -1 = -900.
        slotTime.seconds = int(offset->count() / 1000) * (m.capturedView(2) == u"-" ? -1 : 1);
    }
    return slotTime;
}

} // namespace

std::optional<SlotTime> parseSlotTime(const QString &text)
{
    if (auto slotTime = clockTime(text))
        return slotTime;
    return sunTime(text);
}

QString slotTimeText(const SlotTime &slotTime)
{
    if (slotTime.kind == SlotTime::Kind::Clock) {
        const int s = slotTime.seconds;
        // 66600 / 3600 is 18 and 1110 % 60 is 30, so 18:30.
        QString text =
            QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
        // Zero seconds are dropped, so 18:30:00 comes back as 18:30.
        if (s % 60)
            text += QStringLiteral(":%1").arg(s % 60, 2, 10, QLatin1Char('0'));
        return text;
    }
    QString text = slotTime.kind == SlotTime::Kind::Sunrise ? QStringLiteral("sunrise") : QStringLiteral("sunset");
    // The sign is written here, so durationText gets the size alone.
    if (slotTime.seconds != 0)
        text += (slotTime.seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            + durationText(std::chrono::seconds(std::abs(slotTime.seconds)));
    return text;
}

} // namespace rivelta
