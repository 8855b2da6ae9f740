// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Durations as people type them: "90s", "15m", "2h", "1h30m", "500ms"; a
// bare number is seconds. The command line and the show file read them alike.
#include <QString>

#include <chrono>
#include <optional>

namespace rivelta {

// The duration, when the text is one, more than 0 and at most longest.
std::optional<std::chrono::milliseconds> parseDurationText(const QString &text, std::chrono::milliseconds longest);

// The shortest text parseDurationText reads back as the same duration:
// "1h30m", "90ms", "0s" for 0.
QString durationText(std::chrono::milliseconds duration);

} // namespace rivelta
