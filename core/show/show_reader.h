// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a show file: JSON through Qt's JSON classes, the format name and
// version checked first, then every value, each problem named by its JSON
// path. Reading never stops at the first problem, so a user fixes them all
// in one go.
#include "show.h"
#include "show_problem.h"

#include <QByteArray>
#include <QString>

namespace rivelta {

inline constexpr char kShowFormatName[] = "rivelta-show";
// A show file is text a person writes; anything larger is not one.
inline constexpr qint64 kMaxShowFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxRepeat = 1'000'000;
inline constexpr int kMaxRow = 9'999'999;
inline constexpr int kMaxItemIntervalMs = 24 * 3'600'000;
inline constexpr int kMaxPriority = 1'000'000;

struct ShowReading
{
    Show show;
    ShowProblems problems; // the show must not be played while any is here
    ShowProblems notes;    // keys this program does not know: kept, perhaps a typing slip
    bool ok() const { return problems.isEmpty(); }
};

// The show in json; its folder stays empty.
ShowReading readShow(const QByteArray &json);

// The show in the file at path, its folder set to the file's. A file that
// cannot be read is one problem with an empty path.
ShowReading readShowFile(const QString &path);

} // namespace rivelta
