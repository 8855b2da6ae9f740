// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_picture.h"

#include "outside_text.h"
#include "regular_file.h"

#include <QFile>
#include <QImageReader>

namespace rivelta {

// Decodes a picture from a file opened beforehand, so that a path that cannot be opened and data
// that cannot be decoded get different messages; a null image comes with problem filled, a good
// one with it empty.
QImage readRigPicture(const QString &path, QString &problem)
{
    problem.clear();
    QFile file;
    if (!openRegularFileForReading(file, path)) {
        problem = QStringLiteral("Cannot open picture %1").arg(shownInBox(path));
        return QImage();
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true); // a photo taken on its side stands up
    QImage image = reader.read();
    if (image.isNull())
        problem = QStringLiteral("Cannot open picture %1: %2").arg(shownInBox(path), reader.errorString());
    return image;
}

} // namespace rivelta
