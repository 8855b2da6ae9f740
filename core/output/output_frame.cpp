// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_frame.h"

#include "pattern.h"

#include <algorithm>

namespace rivelta {

// Builds one step's frame from a pattern row, with row 0 as the mask: '7' in column 3 becomes
// values[2] = 7 only under a '1'. Rows outside 1 to rowCount() - 1 give the default values.
OutputFrame frameOfRow(const Pattern &pattern, int r)
{
    OutputFrame frame;
    frame.row = r;
    if (r < 1 || r >= pattern.rowCount())
        return frame;
    const RowStore &rows = pattern.rows();
    const int last = std::min({kMaxPluginChannels, rows.length(0), rows.length(r)});
    for (int c = 1; c <= last; ++c) {
        const char ch = rows.at(r, c);
        if (rows.at(0, c) == '1' && ch >= '0' && ch <= '9')
            frame.values[size_t(c - 1)] = uint8_t(ch - '0');
    }
    return frame;
}

} // namespace rivelta
