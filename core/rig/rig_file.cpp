// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_file.h"
#include "path_in_folder.h"

#include "error.h"
#include "file_save.h"
#include "outside_text.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <initializer_list>

namespace rivelta {
namespace {

// Reads a rig from JSON and writes it back, keeping keys it does not know. readRigFile loads a
// bounded number of bytes, parseRigFile checks the format before it reads the picture and the
// lamps, and the first fault found ends the reading with an Error that names the place, such as
// lamps[2].x. saveRigFile goes the other way through serializeRigFile. The picture's path is
// relative to the rig file's folder in the file and resolved against that folder in memory, so
// both directions need the folder.
const QLatin1String kFormat("format");
const QLatin1String kVersion("version");
const QLatin1String kPicture("picture");
const QLatin1String kLamps("lamps");
const QLatin1String kChannel("channel");
const QLatin1String kName("name");
const QLatin1String kX("x");
const QLatin1String kY("y");
const QLatin1String kX2("x2");
const QLatin1String kY2("y2");
const QLatin1String kColour("colour");
const QLatin1String kShape("shape");
const QLatin1String kSize("size");
const QLatin1String kCount("count");

[[noreturn]] void refuse(const QString &path, const QString &what)
{
    // The path and the text form one sentence, as in "lamps[2].x is missing". Since this never
    // returns, callers go on as if the check had passed.
    throw Error(QStringLiteral("%1 %2").arg(path, what));
}

QString keyPath(const QString &parent, QLatin1String key)
{
    return parent.isEmpty() ? QString(key) : parent + u'.' + key;
}

// The object less the keys this version reads.
QJsonObject unknownKeys(QJsonObject o, std::initializer_list<QLatin1String> known)
{
    // o is a copy, so the caller's object keeps its keys.
    for (const QLatin1String &key : known)
        o.remove(key);
    return o;
}

bool isWholeNumber(const QJsonValue &v)
{
    // JSON has one number type, held here as a double, so 3.0 counts as whole and 3.5 does not.
    return v.isDouble() && v.toDouble() == std::floor(v.toDouble());
}

int wholeNumberIn(const QJsonValue &v, int low, int high, const QString &path)
{
    // The range is tested on the double, before the cast below: converting a double that does not
    // fit an int is undefined.
    if (!isWholeNumber(v) || v.toDouble() < low || v.toDouble() > high)
        refuse(path, QStringLiteral("is not a whole number from %1 to %2").arg(low).arg(high));
    return int(v.toDouble());
}

double fraction(const QJsonObject &o, QLatin1String key, const QString &lampPath)
{
    const QString path = keyPath(lampPath, key);
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        refuse(path, QStringLiteral("is missing"));
    // NaN fails both comparisons and is refused with the rest.
    if (!v.isDouble() || !(v.toDouble() >= 0.0 && v.toDouble() <= 1.0))
        refuse(path, QStringLiteral("is not a number from 0 to 1"));
    return v.toDouble();
}

QString lampName(const QJsonValue &v, const QString &path)
{
    if (v.isUndefined())
        return QString();
    if (!v.isString())
        refuse(path, QStringLiteral("is not text"));
    const QString name = v.toString();
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (name.size() > kMaxLampNameLength)
        refuse(path, QStringLiteral("is longer than %1 characters").arg(kMaxLampNameLength));
    // Line breaks and tabs are in this category too, so a name stays on one line.
    for (const QChar ch : name)
        if (ch.category() == QChar::Other_Control)
            refuse(path, QStringLiteral("holds a control character"));
    return name;
}

void readShapeAndEnd(const QJsonObject &o, const QString &lampPath, RigLamp &lamp)
{
    const QJsonValue shape = o.value(kShape);
    // An absent shape leaves the default dot. toString() turns a value that is not text into an
    // empty string, which matches no shape and is refused.
    if (!shape.isUndefined() && !lampShapeFromName(shape.toString(), lamp.shape))
        refuse(keyPath(lampPath, kShape), QStringLiteral("is not \"dot\", \"bar\" or \"string\""));
    // One of the two keys is enough to claim an end; fraction() below then demands both, so x2
    // alone is refused with "y2 is missing".
    lamp.hasEnd = o.contains(kX2) || o.contains(kY2);
    if (lamp.shape != LampShape::Dot && !lamp.hasEnd)
        refuse(keyPath(lampPath, kX2),
               QStringLiteral("is missing: a %1 runs from x, y to x2, y2").arg(lampShapeName(lamp.shape)));
    if (lamp.hasEnd) {
        lamp.x2 = fraction(o, kX2, lampPath);
        lamp.y2 = fraction(o, kY2, lampPath);
    }
    const QJsonValue count = o.value(kCount);
    // Checked for every shape, so a dot with a count of 1 is refused as well.
    if (!count.isUndefined())
        lamp.count = wholeNumberIn(count, kMinStringCount, kMaxStringCount, keyPath(lampPath, kCount));
}

RigLamp readLamp(const QJsonValue &value, const QString &lampPath)
{
    if (!value.isObject())
        refuse(lampPath, QStringLiteral("is not an object"));
    const QJsonObject o = value.toObject();
    RigLamp lamp;
    const QJsonValue channel = o.value(kChannel);
    if (channel.isUndefined())
        refuse(keyPath(lampPath, kChannel), QStringLiteral("is missing"));
    lamp.channel = wholeNumberIn(channel, 1, kChannels, keyPath(lampPath, kChannel));
    lamp.name = lampName(o.value(kName), keyPath(lampPath, kName));
    lamp.x = fraction(o, kX, lampPath);
    lamp.y = fraction(o, kY, lampPath);
    const QJsonValue colour = o.value(kColour);
    if (!colour.isUndefined() && !lampColourFromName(colour.toString(), lamp.colour))
        refuse(keyPath(lampPath, kColour), QStringLiteral("is not a colour written #RRGGBB"));
    readShapeAndEnd(o, lampPath, lamp);
    const QJsonValue size = o.value(kSize);
    if (!size.isUndefined()) {
        // Zero is excluded, the maximum is allowed. The negated form also refuses NaN.
        if (!size.isDouble() || !(size.toDouble() > 0.0 && size.toDouble() <= kMaxLampSize))
            refuse(keyPath(lampPath, kSize), QStringLiteral("is not a number above 0 and up to %1").arg(kMaxLampSize));
        lamp.size = size.toDouble();
    }
    // Each key read above must be listed. If count were not, its old value would stay in unknown
    // and be written back when lampObject leaves count out.
    lamp.unknown = unknownKeys(o, {kChannel, kName, kX, kY, kX2, kY2, kColour, kShape, kSize, kCount});
    return lamp;
}

std::vector<RigLamp> readLamps(const QJsonValue &value)
{
    std::vector<RigLamp> lamps;
    // A rig without the key has no lamps; a null is refused below as not a list.
    if (value.isUndefined())
        return lamps;
    if (!value.isArray())
        refuse(kLamps, QStringLiteral("is not a list"));
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString path = QStringLiteral("lamps[%1]").arg(i);
        RigLamp lamp = readLamp(array.at(i), path);
        // Compares with every lamp accepted so far, which keeps the rule of one lamp per channel.
        // As duplicates end the reading, the list cannot grow beyond kChannels.
        for (size_t j = 0; j < lamps.size(); ++j)
            if (lamps[j].channel == lamp.channel)
                refuse(path + QStringLiteral(".channel"),
                       QStringLiteral("is channel %1, which lamps[%2] has already").arg(lamp.channel).arg(j));
        lamps.push_back(std::move(lamp));
    }
    return lamps;
}

void checkFormat(const QJsonObject &o)
{
    // Tested before the version, so that some other JSON file is reported as the wrong format and
    // not as a wrong version.
    if (o.value(kFormat).toString() != QLatin1String(kRigFormatName))
        refuse(kFormat, QStringLiteral("is not \"%1\"").arg(QLatin1String(kRigFormatName)));
    const QJsonValue version = o.value(kVersion);
    if (!isWholeNumber(version) || version.toDouble() < 1)
        refuse(kVersion, QStringLiteral("is not a whole number from 1"));
    // Compared as a double, so even a huge version number gets this message without overflowing an
    // int.
    if (version.toDouble() > kRigFormatVersion)
        refuse(
            kVersion,
            QStringLiteral("is %1: the file was written by a newer version of this program").arg(version.toDouble()));
}

QString picturePath(const QJsonValue &value, const QString &folder)
{
    // Absent, null and empty text all mean a rig without a picture.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString() || value.toString().contains(QChar(0)))
        refuse(kPicture, QStringLiteral("is not a file name"));
    const QString picture = value.toString();
    if (picture.isEmpty())
        return QString();
    return pathInFolder(folder, picture);
}

QJsonObject lampObject(const RigLamp &lamp)
{
    // Starts from the unknown keys, so the lamp's own values win where a name occurs in both.
    QJsonObject o = lamp.unknown;
    o.insert(kChannel, lamp.channel);
    o.insert(kName, lamp.name);
    o.insert(kX, lamp.x);
    o.insert(kY, lamp.y);
    // Follows hasEnd, not the shape: a dot's kept end is saved too. A bar or string must have it
    // set, or the written file is refused on reading.
    if (lamp.hasEnd) {
        o.insert(kX2, lamp.x2);
        o.insert(kY2, lamp.y2);
    }
    o.insert(kColour, lampColourName(lamp.colour));
    o.insert(kShape, lampShapeName(lamp.shape));
    o.insert(kSize, lamp.size);
    // Leaving out the default loses nothing, as reading fills it in again. A bar with a count of
    // 25 still has it written, ready for a change back to a string.
    if (lamp.shape == LampShape::String || lamp.count != kDefaultStringCount)
        o.insert(kCount, lamp.count);
    return o;
}

} // namespace

Rig parseRigFile(const QByteArray &bytes, const QString &folder)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(
            QStringLiteral("it is not JSON (%1 at character %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!doc.isObject())
        throw Error(QStringLiteral("it is not a JSON object"));
    const QJsonObject o = doc.object();
    checkFormat(o);
    Rig rig;
    rig.picturePath = picturePath(o.value(kPicture), folder);
    rig.lamps = readLamps(o.value(kLamps));
    rig.unknown = unknownKeys(o, {kFormat, kVersion, kPicture, kLamps});
    return rig;
}

QByteArray serializeRigFile(const Rig &rig, const QString &folder)
{
    QJsonObject o = rig.unknown;
    o.insert(kFormat, QLatin1String(kRigFormatName));
    // Written as the current version, whichever one was read.
    o.insert(kVersion, kRigFormatVersion);
    // For a rig in /home/rigs, /home/rigs/pics/a.png becomes pics/a.png, so the folder can be
    // moved as a whole.
    if (!rig.picturePath.isEmpty())
        o.insert(kPicture, QDir(folder).relativeFilePath(rig.picturePath));
    else
        o.remove(kPicture);
    QJsonArray lamps;
    for (const RigLamp &lamp : rig.lamps)
        lamps.append(lampObject(lamp));
    o.insert(kLamps, lamps);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Rig readRigFile(const QString &path)
{
    QFile file;
    if (!openRegularFileForReading(file, path))
        throw Error(QStringLiteral("Cannot open file %1").arg(shownInBox(path)));
    // One byte over the limit is enough to tell a file that just fits from one that is too large,
    // without loading the rest.
    const QByteArray bytes = file.read(kMaxRigFileSize + 1);
    if (bytes.size() > kMaxRigFileSize)
        throw Error(QStringLiteral("The rig file %1 is damaged: it is too large").arg(shownInBox(path)));
    try {
        // The rig file's own folder, not the working directory, is the base for the picture.
        return parseRigFile(bytes, QFileInfo(path).absolutePath());
    } catch (const Error &e) {
        // The inner message is worded to follow the colon and does not know the file; the name is
        // added here.
        throw Error(QStringLiteral("The rig file %1 is damaged: %2").arg(shownInBox(path), e.message()));
    }
}

void saveRigFile(const QString &path, const Rig &rig)
{
    // Built in full before the save starts. The target's folder is the base, so saving a rig
    // elsewhere rewrites its relative picture path.
    const QByteArray bytes = serializeRigFile(rig, QFileInfo(path).absolutePath());
    throwUnlessSaved(saveFile(path, [&](const ByteSink &sink) { return sink(bytes); }), path);
}

} // namespace rivelta
