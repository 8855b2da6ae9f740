// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a time of day in a show file: "HH:MM" or "HH:MM:SS" on the
// 24-hour clock, or "sunrise" / "sunset" with an optional offset such as
// "sunset+15m" or "sunrise-1h30m".
#include "show.h"

#include <QString>

#include <chrono>
#include <optional>

namespace rivelta {

// How far a time may lie from its sunrise or sunset.
inline constexpr std::chrono::hours kMaxSunOffset{12};

std::optional<SlotTime> parseSlotTime(const QString &text);
QString slotTimeText(const SlotTime &slotTime);

} // namespace rivelta
