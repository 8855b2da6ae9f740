// SPDX-License-Identifier: GPL-3.0-or-later
#include "ola_settings.h"

#include "key_value_text.h"

#include <QMap>
#include <QStringList>

namespace brxola {
namespace {

// Checks the user's settings and converts them to and from key=value text. Reading accepts only
// this version number and exactly the keys that writing produces, so a new key has to be added on
// both sides. Values read from text pass the same range check as any others before they are
// returned.
constexpr int kFormatVersion = 1;

std::optional<int> toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

QString validateSettings(const OlaSettings &s)
{
    // Only the lower bound needs a test: kMaxUniverse is the largest 32-bit int, so s.universe
    // cannot exceed it.
    if (s.universe < kMinUniverse)
        return QStringLiteral("The universe must be from %1 to %2.").arg(kMinUniverse).arg(kMaxUniverse);
    if (s.startAddress < kMinStartAddress || s.startAddress > kMaxStartAddress)
        return QStringLiteral("The start address must be from %1 to %2, so all %3 channels fit "
                              "in the universe's 512 slots.")
            .arg(kMinStartAddress)
            .arg(kMaxStartAddress)
            .arg(kChannelCount);
    return {};
}

QByteArray formatSettings(const OlaSettings &s)
{
    QString text;
    text += QStringLiteral("# OLA output settings\n");
    text += QStringLiteral("version=%1\n").arg(kFormatVersion);
    text += QStringLiteral("universe=%1\n").arg(s.universe);
    text += QStringLiteral("start=%1\n").arg(s.startAddress);
    text += QStringLiteral("values=%1\n").arg(s.values == ValueMode::OnOff ? "onoff" : "levels");
    return text.toUtf8();
}

std::optional<OlaSettings> parseSettings(const QByteArray &bytes, QString *why)
{
    const auto refused = [why](const QString &reason) -> std::optional<OlaSettings> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QString damaged = QStringLiteral("The settings file is damaged.");
    static const QStringList keys = {"version", "universe", "start", "values"};
    const auto fields = brxplugin::splitKeyValueText(bytes, keys);
    // A missing key shows up as a smaller size, 3 instead of 4. The version is compared as text,
    // so "01" does not pass for 1.
    if (!fields || fields->size() != keys.size() || fields->value("version") != QString::number(kFormatVersion))
        return refused(damaged);
    const auto universe = toInt(fields->value("universe"));
    const auto start = toInt(fields->value("start"));
    const QString values = fields->value("values");
    // Text that is no int ends here as damaged, 2147483648 for one, while -1 converts and gets the
    // range message from validateSettings below.
    if (!universe || !start || (values != "onoff" && values != "levels"))
        return refused(damaged);
    OlaSettings s;
    s.universe = *universe;
    s.startAddress = *start;
    s.values = values == "onoff" ? ValueMode::OnOff : ValueMode::Levels;
    if (const QString problem = validateSettings(s); !problem.isEmpty())
        return refused(problem);
    return s;
}

} // namespace brxola
