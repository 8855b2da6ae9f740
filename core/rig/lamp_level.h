// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How bright a lamp shows for the value its channel was sent. Playback
// sends a step's digit: the grid writes "0" (off) and "1" (on), so 1 must
// light a lamp fully; files may hold the digits 2 to 9 as levels, which
// light it at that many ninths. Nine is full as well, so a pattern written
// with levels and one written with on and off both reach full brightness.
#include <cstdint>

namespace rivelta {

inline constexpr int kFullLevel = 9;

// 0 for off, 1 for full: 0 -> 0, 1 -> 1, 2..9 -> n/9, above 9 -> 1.
double lampBrightness(uint8_t value);

} // namespace rivelta
