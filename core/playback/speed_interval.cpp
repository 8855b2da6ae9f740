// SPDX-License-Identifier: GPL-3.0-or-later
#include "speed_interval.h"

#include "pattern.h"

namespace rivelta {

// Subtracts from kSpeedMax + 1, so the top speed still gives 1.
uint32_t intervalForSpeed(int speed)
{
    return static_cast<uint32_t>(kSpeedMax + 1 - speed);
}

} // namespace rivelta
