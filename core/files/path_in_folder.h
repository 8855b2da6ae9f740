// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path as one of our files writes another (a song, a picture, a pattern):
// absolute when it begins with "/", else relative to the writing file's
// folder. A name that begins with ":" is a file of that folder like any
// other, never one of Qt's built-in resources (which Qt's own path calls
// take such a name for).
#include <QString>

namespace rivelta {

// The absolute, clean path of written (with "/" or "\" as separators) seen
// from folder; empty for an empty name.
QString pathInFolder(const QString &folder, const QString &written);

} // namespace rivelta
