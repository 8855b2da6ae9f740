// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brxparport {
namespace {

// Turns the plugin's settings into key=value text and back. Reading runs from the file through a
// size check to a line parser, which fills a scratch copy and hands it over only after the last
// line has passed, so no half-read state gets out. Saving builds the text from the same three keys
// and swaps it in through a temporary file. The mode words written and the mode words accepted
// stand in two functions and must stay in step.
constexpr qint64 kMaxFileSize = 4096; // a real file is under 100 bytes

bool parseMode(const QString &text, RigMode *mode)
{
    if (text == QLatin1String("triac"))
        *mode = RigMode::Triac;
    else if (text == QLatin1String("marlex"))
        *mode = RigMode::Marlex;
    else
        return false;
    return true;
}

bool parse(const QByteArray &bytes, Settings *out)
{
    Settings s;
    const QString text = QString::fromUtf8(bytes);
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses both a line without '=' (-1) and one with an empty key (0).
        if (eq <= 0)
            return false;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("port")) {
            if (value.isEmpty())
                return false;
            s.port = value;
        } else if (key == QLatin1String("mode")) {
            if (!parseMode(value, &s.mode))
                return false;
        } else if (key == QLatin1String("pulse")) {
            bool ok = false;
            // Parsed in 64 bits so that the range test comes before the narrowing: 4294967297 is
            // refused here instead of turning into 1.
            const qulonglong loops = value.toULongLong(&ok);
            if (!ok || loops == 0 || loops > kMaxPulseLoops)
                return false;
            s.pulseLoops = uint32_t(loops);
        } else {
            // One unknown key refuses the whole text, so a new key must be handled above before a
            // file may hold it.
            return false;
        }
    }
    *out = s;
    return true;
}

} // namespace

QString modeName(RigMode mode)
{
    return mode == RigMode::Marlex ? QStringLiteral("marlex") : QStringLiteral("triac");
}

QString defaultSettingsPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Rivelta/BRX_Parport.conf");
}

std::optional<Settings> parseSettings(const QByteArray &bytes)
{
    Settings s;
    if (!parse(bytes, &s))
        return std::nullopt;
    return s;
}

Settings loadSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asks for one byte above the limit: 4096 bytes still pass, while 4097 tell of a longer file
    // without reading the rest.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return {};
    return parseSettings(bytes).value_or(Settings{});
}

bool saveSettings(const QString &path, const Settings &settings, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A port text with a line break would split into a damaged line.
    QString port = settings.port;
    port.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QString text = QStringLiteral("# BRX_Parport settings\nport=%1\nmode=%2\npulse=%3\n")
                             .arg(port, modeName(settings.mode))
                             .arg(settings.pulseLoops);
    // The result needs no test here: QSaveFile remembers a failed write, and commit() then returns
    // false.
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace brxparport
