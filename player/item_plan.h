// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How one playlist item plays: its pattern file with the item's own start
// row, stop row and interval, for its passes or its duration.
#include "ltp_reader.h"
#include "show.h"

#include <chrono>
#include <cstdint>

namespace rivelta {

class Pattern;

struct ItemPlan
{
    std::chrono::nanoseconds interval{0};
    int64_t steps = 0;                  // the steps it plays
    std::chrono::nanoseconds length{0}; // from its first step to the next item's first step
};

// Applies the file's contents and then the item's overrides to pattern (the
// interval follows the file's speed unless the item gives one), and works
// out how long the item plays: repeat passes from the start row to the stop
// row, or its duration (the last step then may be shorter).
ItemPlan prepareItem(Pattern &pattern, LtpContent content, const PlaylistItem &item);

} // namespace rivelta
