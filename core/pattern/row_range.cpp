// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_range.h"

#include "pattern.h"

#include <algorithm>

namespace rivelta {

// Maps a row number across an insert, capped at kRowMax, or a delete, where row 7 without rows
// 3..5 becomes 4.
int rowAfterInsert(int row, int pos, int count)
{
    return row >= pos ? std::min(row + count, kRowMax) : row;
}

int rowAfterDelete(int row, RowRange range)
{
    if (row > range.last)
        return row - range.count();
    // A range that begins at row 0 would otherwise give a number below kRowMin.
    return range.contains(row) ? std::max(range.first, kRowMin) : row;
}

} // namespace rivelta
