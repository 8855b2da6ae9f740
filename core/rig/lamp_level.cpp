// SPDX-License-Identifier: GPL-3.0-or-later
#include "lamp_level.h"

namespace rivelta {

// Maps a channel value to 0..1; only 2 to 8 reach the division.
double lampBrightness(uint8_t value)
{
    if (value == 0)
        return 0.0;
    if (value == 1 || value >= kFullLevel)
        return 1.0;
    return double(value) / kFullLevel;
}

} // namespace rivelta
