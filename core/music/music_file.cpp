// SPDX-License-Identifier: GPL-3.0-or-later
#include "music_file.h"
#include "path_in_folder.h"

#include "error.h"
#include "file_save.h"
#include "outside_text.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace rivelta {
namespace {

using std::chrono::nanoseconds;

// Turns a pattern's music settings into JSON and back. Reading goes from readMusicFile, which
// limits the size and adds the path to errors, to parseMusicFile, which throws Error at the first
// bad field; saving goes through serializeMusicFile to saveFile. Times are whole nanoseconds in
// memory and milliseconds in the file, and two helpers convert between them. The audio path is
// written relative to the music file's folder, so parsing must be given that same folder.
constexpr double kNsPerMs = 1e6;

// A number of milliseconds within -limit..limit (or 0 excluded..limit when
// positive is set), as nanoseconds; empty when it is no number or outside.
std::optional<nanoseconds> millisecondsIn(const QJsonValue &value, std::chrono::milliseconds limit, bool positive)
{
    if (!value.isDouble())
        return std::nullopt;
    const double ms = value.toDouble();
    const double max = double(limit.count());
    if (!std::isfinite(ms) || ms > max || ms < (positive ? 0.0 : -max))
        return std::nullopt;
    // Rounding comes before the second check, so a positive value too small for a nanosecond, such
    // as 0.0000004 ms, becomes 0 and is refused, as 0 itself is.
    const nanoseconds ns(std::llround(ms * kNsPerMs));
    if (positive && ns <= nanoseconds(0))
        return std::nullopt;
    return ns;
}

// Whole milliseconds as an integer, others with their fraction.
QJsonValue millisecondsValue(nanoseconds ns)
{
    // 468750000 ns leaves a remainder and is written as 468.75, while 120000000 ns becomes the
    // integer 120.
    if (ns.count() % 1000000 == 0)
        return QJsonValue(qint64(ns.count() / 1000000));
    return QJsonValue(double(ns.count()) / kNsPerMs);
}

} // namespace

QString musicFilePathFor(const QString &patternPath)
{
    const QFileInfo info(patternPath);
    // Only the last suffix goes, so "a.b.txt" gives "a.b.rvmusic"; a name such as ".show" has an
    // empty base, so the whole name is kept: ".show.rvmusic".
    const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QLatin1String(kMusicFileExtension));
}

PatternMusic parseMusicFile(const QByteArray &bytes, const QString &folder)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw Error(QStringLiteral("it is not a JSON object"));
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != QLatin1String(kMusicFormatName))
        throw Error(QStringLiteral("its format is not \"%1\"").arg(QLatin1String(kMusicFormatName)));
    const QJsonValue version = o.value(QLatin1String("version"));
    // A missing version or one given as text is no double, and 1.5 differs from its floor; both
    // are refused before the comparison with the known version.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        throw Error(QStringLiteral("it has no valid version"));
    if (version.toDouble() > kMusicFormatVersion)
        throw Error(QStringLiteral("it was written by a newer version of this program (format version %1)")
                        .arg(version.toDouble()));

    PatternMusic music;
    const QString audio = o.value(QLatin1String("audio")).toString();
    if (audio.isEmpty() || audio.contains(QChar(0)))
        throw Error(QStringLiteral("it names no audio file"));
    music.audioPath = pathInFolder(folder, audio);

    const QJsonValue offset = o.value(QLatin1String("offsetMs"));
    // Only a missing offset keeps the default of 0; an explicit null is refused, unlike for the
    // step length below, where null counts as missing.
    if (!offset.isUndefined()) {
        const std::optional<nanoseconds> ns = millisecondsIn(offset, kMaxMusicOffset, false);
        if (!ns)
            throw Error(QStringLiteral("its offset is not a number of milliseconds from -%1 to %1")
                            .arg(kMaxMusicOffset.count()));
        music.offset = *ns;
    }
    const QJsonValue step = o.value(QLatin1String("stepLengthMs"));
    if (!step.isUndefined() && !step.isNull()) {
        music.stepLength = millisecondsIn(step, kMaxMusicStepLength, true);
        if (!music.stepLength)
            throw Error(QStringLiteral("its step length is not a number of milliseconds above 0 and up to %1")
                            .arg(kMaxMusicStepLength.count()));
    }
    return music;
}

QByteArray serializeMusicFile(const PatternMusic &music, const QString &folder)
{
    QJsonObject o;
    o.insert(QLatin1String("format"), QLatin1String(kMusicFormatName));
    o.insert(QLatin1String("version"), kMusicFormatVersion);
    o.insert(QLatin1String("audio"), QDir(folder).relativeFilePath(music.audioPath));
    o.insert(QLatin1String("offsetMs"), millisecondsValue(music.offset));
    // An unset step length is left out, and parseMusicFile reads the missing key back as unset.
    if (music.stepLength)
        o.insert(QLatin1String("stepLengthMs"), millisecondsValue(*music.stepLength));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

PatternMusic readMusicFile(const QString &path)
{
    QFile file;
    if (!openRegularFileForReading(file, path))
        throw Error(QStringLiteral("Cannot open file %1").arg(shownInBox(path)));
    // One byte past the limit is enough to tell: 65536 bytes pass, 65537 do not, and a huge file
    // is not loaded whole.
    const QByteArray bytes = file.read(kMaxMusicFileSize + 1);
    if (bytes.size() > kMaxMusicFileSize)
        throw Error(QStringLiteral("The music file %1 is damaged: it is too large").arg(shownInBox(path)));
    try {
        return parseMusicFile(bytes, QFileInfo(path).absolutePath());
    } catch (const Error &e) {
        throw Error(QStringLiteral("The music file %1 is damaged: %2").arg(shownInBox(path), e.message()));
    }
}

void saveMusicFile(const QString &path, const PatternMusic &music)
{
    const QByteArray bytes = serializeMusicFile(music, QFileInfo(path).absolutePath());
    throwUnlessSaved(saveFile(path, [&](const ByteSink &sink) { return sink(bytes); }), path);
}

} // namespace rivelta
