// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows on the clipboard: the lines of a Lite Pattern file's rows, CR LF
// ended, so that steps go to and come from a text editor or another running
// copy. Read back by the file's own reader, a little stricter: every line
// must be a row, and a row holds only levels.
#include "row_store.h"

#include <QByteArray>
#include <QByteArrayView>

namespace rivelta {

QByteArray clipboardText(const RowStore &rows, int first, int count);

// The rows of text, each padded to 32 characters as a file's rows are;
// blanks and tabs that a text editor left at a line's end are dropped. Throws
// Error, saying why, when a line is no row, a row holds anything but the
// digits 0 to 9, there is no row at all, or a pattern of rowsNow rows would
// grow past the longest a file may hold.
RowStore rowsFromClipboardText(QByteArrayView text, int rowsNow);

} // namespace rivelta
