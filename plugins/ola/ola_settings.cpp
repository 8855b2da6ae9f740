#include "ola_settings.h"

#include <QMap>
#include <QStringList>

namespace brxola {
namespace {

constexpr int kFormatVersion = 1;

std::optional<int> toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// key=value lines; blank lines and # comments are skipped. Empty when a line
// is malformed or a key is unknown or repeated.
std::optional<QMap<QString, QString>> splitFields(const QByteArray &bytes, const QStringList &keys)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) // not UTF-8
        return std::nullopt;
    QMap<QString, QString> fields;
    for (const QString &raw : text.split('\n')) {
        const QString line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq);
        if (!keys.contains(key) || fields.contains(key))
            return std::nullopt;
        fields.insert(key, line.mid(eq + 1));
    }
    return fields;
}

} // namespace

QString ValidateSettings(const OlaSettings &s)
{
    if (s.universe < kMinUniverse)
        return QStringLiteral("The universe must be from %1 to %2.").arg(kMinUniverse).arg(kMaxUniverse);
    if (s.startAddress < kMinStartAddress || s.startAddress > kMaxStartAddress)
        return QStringLiteral("The start address must be from %1 to %2, so all %3 channels fit "
                              "in the universe's 512 slots.")
            .arg(kMinStartAddress).arg(kMaxStartAddress).arg(kChannelCount);
    return {};
}

QByteArray FormatSettings(const OlaSettings &s)
{
    QString text;
    text += QStringLiteral("# OLA output settings\n");
    text += QStringLiteral("version=%1\n").arg(kFormatVersion);
    text += QStringLiteral("universe=%1\n").arg(s.universe);
    text += QStringLiteral("start=%1\n").arg(s.startAddress);
    text += QStringLiteral("values=%1\n").arg(s.values == ValueMode::OnOff ? "onoff" : "levels");
    return text.toUtf8();
}

std::optional<OlaSettings> ParseSettings(const QByteArray &bytes)
{
    static const QStringList keys = {"version", "universe", "start", "values"};
    const auto fields = splitFields(bytes, keys);
    if (!fields || fields->size() != keys.size() || fields->value("version") != QString::number(kFormatVersion))
        return std::nullopt;
    const auto universe = toInt(fields->value("universe"));
    const auto start = toInt(fields->value("start"));
    const QString values = fields->value("values");
    if (!universe || !start || (values != "onoff" && values != "levels"))
        return std::nullopt;
    OlaSettings s;
    s.universe = *universe;
    s.startAddress = *start;
    s.values = values == "onoff" ? ValueMode::OnOff : ValueMode::Levels;
    if (!ValidateSettings(s).isEmpty())
        return std::nullopt;
    return s;
}

} // namespace brxola
