// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig file (".rvrig"): JSON, read and written with Qt's JSON classes.
//
//   {"format": "rivelta-rig", "version": 1, "picture": "house.png",
//    "lamps": [{"channel": 1, "name": "roof left", "x": 0.2, "y": 0.3,
//               "colour": "#FFD080", "shape": "dot", "size": 0.04}, ...]}
//
// "picture" is relative to the rig file's folder. Keys this version does not
// know are kept, at the top and in every lamp, and written back on save. A
// damaged file is refused whole, with a message naming the JSON path of the
// first fault ("lamps[2].colour is not a colour written #RRGGBB").
#include "rig.h"

#include <QByteArray>
#include <QString>

namespace rivelta {

inline constexpr auto kRigFileExtension = ".rvrig";
inline constexpr auto kRigFormatName = "rivelta-rig";
inline constexpr int kRigFormatVersion = 1;
// 32 lamps take a few kilobytes; anything this large is not a rig.
inline constexpr qint64 kMaxRigFileSize = 1024 * 1024;

// Reads the contents of a rig file kept in folder. Throws Error with a
// message that names the JSON path of what is wrong; nothing is half read.
Rig parseRigFile(const QByteArray &bytes, const QString &folder);
// The file's contents, with the picture written relative to folder.
QByteArray serializeRigFile(const Rig &rig, const QString &folder);

// Reads the rig file at path. Throws Error "Cannot open file <path>" or
// "The rig file <path> is damaged: <what>".
Rig readRigFile(const QString &path);
// Saves atomically through saveFile: a failed save leaves the old file whole.
// Throws Error "Cannot create file <path>" or "Stream write error".
void saveRigFile(const QString &path, const Rig &rig);

} // namespace rivelta
