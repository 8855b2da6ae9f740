// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a show file: every key this program knows from the show, every key
// it does not know as it was read, through the crash-safe save.
#include "show.h"

#include <QByteArray>
#include <QString>

namespace rivelta {

// The show as indented JSON text.
QByteArray showJson(const Show &show);

// The show with every relative path rewritten so that, seen from folder, it
// names the same file it names from the show's own folder.
Show showMovedTo(const Show &show, const QString &folder);

// Saves the show at path (its relative paths rewritten for the new folder
// when that differs from the show's): a failed save leaves the old file
// whole. Throws Error as throwUnlessSaved (file_save.h) says, as for patterns.
void saveShowFile(const QString &path, const Show &show);

} // namespace rivelta
