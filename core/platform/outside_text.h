// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text that comes from outside the program (a value read from a file, a
// plugin's message or name, a path) goes into a message box only shortened
// to a readable length: a box laid out around a megabyte of text freezes the
// window for many seconds, and no one reads that much in a box anyway.
#include <QString>

namespace rivelta {

inline constexpr qsizetype kMaxShownOutsideChars = 240;

// The text itself when it is short enough; otherwise its start and its end
// (where a path keeps its file name) joined by an ellipsis, no longer than
// kMaxShownOutsideChars characters.
QString shownInBox(const QString &text);

} // namespace rivelta
