// SPDX-License-Identifier: GPL-3.0-or-later
#include "duration_text.h"

#include <QRegularExpression>

namespace rivelta {

namespace {

using std::chrono::milliseconds;

// Converts between typed durations and milliseconds. parseDurationText() checks the whole text
// first, then adds up its count and unit pairs under a limit; durationText() divides from the
// largest unit down.
milliseconds unitLength(QStringView unit)
{
    if (unit == u"ms")
        return milliseconds(1);
    if (unit == u"m")
        return milliseconds(60'000);
    if (unit == u"h")
        return milliseconds(3'600'000);
    return milliseconds(1000); // "s", or no unit
}

} // namespace

std::optional<milliseconds> parseDurationText(const QString &text, milliseconds longest)
{
    // The search below would skip over stray characters, so they are refused here. A number
    // without a unit must stand alone: "1h30" fails.
    static const QRegularExpression whole(QStringLiteral("^(?:\\d+(?:ms|s|m|h))+$|^\\d+$"));
    // "ms" stands before "m", or "500ms" would be read as 500 minutes.
    static const QRegularExpression part(QStringLiteral("(\\d+)(ms|s|m|h)?"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    milliseconds total{0};
    QRegularExpressionMatchIterator parts = part.globalMatch(text);
    while (parts.hasNext()) {
        const QRegularExpressionMatch m = parts.next();
        bool ok = false;
        const qlonglong count = m.capturedView(1).toLongLong(&ok);
        const milliseconds unit = unitLength(m.capturedView(2));
        // Checked before multiplying, so no count can overflow.
        if (!ok || count > longest / unit)
            return std::nullopt;
        total += unit * count;
        // Each part may fit while the sum does not: "90m90m" with a longest of 2h.
        if (total > longest)
            return std::nullopt;
    }
    if (total <= milliseconds(0))
        return std::nullopt;
    return total;
}

QString durationText(milliseconds duration)
{
    if (duration <= milliseconds(0))
        return QStringLiteral("0s");
    static const struct
    {
        qint64 ms;
        const char *unit;
    } units[] = {{3'600'000, "h"}, {60'000, "m"}, {1000, "s"}, {1, "ms"}};
    QString text;
    qint64 rest = duration.count();
    // 5400500 ms gives 1h, then 30m, skips the seconds and ends as "1h30m500ms".
    for (const auto &u : units) {
        if (rest >= u.ms) {
            text += QString::number(rest / u.ms) + QLatin1String(u.unit);
            rest %= u.ms;
        }
    }
    return text;
}

} // namespace rivelta
