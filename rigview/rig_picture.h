// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a rig's picture: a plain file only (never a pipe or a device),
// within Qt's limit on the memory a decoded picture may take.
#include <QImage>
#include <QString>

namespace rivelta {

// The picture at path, or a null image with why in problem ("Cannot open
// picture <path>: <reason>").
QImage readRigPicture(const QString &path, QString &problem);

} // namespace rivelta
