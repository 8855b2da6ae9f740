// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a Lite Pattern file: every row as held, then the start row,
// stop row and speed, each line ended by CR LF.
#include "row_store.h"

#include <QByteArray>
#include <functional>

namespace rivelta {

struct LtpSettings
{
    int startRow;
    int stopRow;
    int speed;
};

// Rows first..first+count-1 alone, each line ended by CR LF: the rows part
// of the file's text.
QByteArray ltpRowText(const RowStore &rows, int first, int count);

// The whole text at once.
QByteArray ltpText(const RowStore &rows, const LtpSettings &settings);

// The same text handed to sink in pieces of about chunkBytes, so that a large
// pattern is written without holding a second copy of it in memory. Stops and
// returns false as soon as sink returns false.
bool writeLtpText(const RowStore &rows, const LtpSettings &settings, qsizetype chunkBytes,
                  const std::function<bool(QByteArrayView)> &sink);

} // namespace rivelta
