// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When /api/events sends the next status: at once when it opens, then on a
// change (at most one event per kMinEventGap, so a show stepping every
// millisecond cannot flood a phone), and at least once every kMaxEventGap
// when nothing changes, so the page knows the player is there.
#include "web_time.h"

#include <cstdint>
#include <optional>

namespace rivelta::web {

inline constexpr std::chrono::milliseconds kMinEventGap{40};
inline constexpr std::chrono::milliseconds kMaxEventGap{1000};
// How often a waiting stream looks at the player's change count.
inline constexpr std::chrono::milliseconds kEventPoll{20};

class EventPacer
{
public:
    bool due(uint64_t changes, WebTime now) const;
    void sent(uint64_t changes, WebTime now);

private:
    std::optional<WebTime> m_lastSent;
    uint64_t m_lastChanges = 0;
};

} // namespace rivelta::web
