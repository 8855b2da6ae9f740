// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file the web page names by its path in a folder (the show's, or the
// pattern's). The path was checked to stay inside the folder as text; a
// link must not lead out of it either.
#include "player_port.h"

#include <QString>

#include <variant>

namespace rivelta {

// The file's canonical path, or the answer that refuses it. folderName says
// which folder in the answer ("the show's folder").
std::variant<QString, web::CommandAnswer> fileInFolder(const QString &folder, const QString &path,
                                                       const QString &folderName);

} // namespace rivelta
