// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_rig_file.h"

#include "rig.h"
#include "rig_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rivelta {

namespace {

// More than any photo of a house needs; the page holds it in memory.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// Picks the MIME type from the file name alone, without looking at the contents. An empty result
// means a kind the page is not given, and webRigOf() turns it into a warning.
QByteArray pictureType(const QString &path)
{
    // Only the part after the last dot counts, in lower case: house.front.JPG gives image/jpeg.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("webp"))
        return "image/webp";
    if (suffix == QLatin1String("bmp"))
        return "image/bmp";
    return {};
}

QJsonObject lampJson(const RigLamp &lamp)
{
    QJsonObject o{{QStringLiteral("channel"), lamp.channel},
                  {QStringLiteral("name"), lamp.name},
                  {QStringLiteral("x"), lamp.x},
                  {QStringLiteral("y"), lamp.y},
                  {QStringLiteral("colour"), lampColourName(lamp.colour)},
                  {QStringLiteral("shape"), lampShapeName(lamp.shape)},
                  {QStringLiteral("size"), lamp.size}};
    // Shapes other than a dot need a second point. A lamp without an end gets its own place again,
    // so one at x 3, y 5 is sent with x2 3 and y2 5.
    if (lamp.shape != LampShape::Dot) {
        o.insert(QStringLiteral("x2"), lamp.hasEnd ? lamp.x2 : lamp.x);
        o.insert(QStringLiteral("y2"), lamp.hasEnd ? lamp.y2 : lamp.y);
    }
    if (lamp.shape == LampShape::String)
        o.insert(QStringLiteral("count"), lamp.count);
    return o;
}

} // namespace

web::WebRig webRigOf(const QString &path, QString &warning)
{
    // Cleared before anything can throw, so the caller never sees a text left from an earlier
    // call.
    warning.clear();
    const Rig rig = readRigFile(path);
    web::WebRig out;
    if (!rig.picturePath.isEmpty()) {
        QFile file(rig.picturePath);
        const QByteArray type = pictureType(rig.picturePath);
        // The order matters: an unknown kind is never opened, and the size is checked before any
        // bytes are read into memory. A file of exactly 16 MiB still passes.
        if (type.isEmpty())
            warning = QStringLiteral("the page shows the rig without its picture %1: PNG, JPEG, GIF, WebP or BMP only")
                          .arg(rig.picturePath);
        else if (!file.open(QIODevice::ReadOnly))
            warning = QStringLiteral("the page shows the rig without its picture: %1: %2")
                          .arg(rig.picturePath, file.errorString());
        else if (file.size() > kMaxPictureBytes)
            warning = QStringLiteral("the page shows the rig without its picture %1: larger than 16 MiB")
                          .arg(rig.picturePath);
        else {
            out.picture = file.readAll();
            out.pictureType = type;
        }
    }
    QJsonArray lamps;
    for (const RigLamp &lamp : rig.lamps)
        lamps.append(lampJson(lamp));
    // The picture flag follows the bytes held, not the path in the rig, so a refused picture or an
    // empty file gives false.
    out.json = QJsonDocument(
                   QJsonObject{{QStringLiteral("lamps"), lamps}, {QStringLiteral("picture"), !out.picture.isEmpty()}})
                   .toJson(QJsonDocument::Compact);
    return out;
}

} // namespace rivelta
