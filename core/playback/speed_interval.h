// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speed bar's scale: speed 0..800 is a step every 801 down to 1 ms.
#include <cstdint>

namespace rivelta {

uint32_t intervalForSpeed(int speed);

} // namespace rivelta
