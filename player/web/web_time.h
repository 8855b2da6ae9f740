// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time the access rules count in: the monotonic clock, so a changed
// wall clock neither ends sessions nor lifts the login throttle. Tests pass
// their own times.
#include <chrono>

namespace rivelta::web {

using WebClock = std::chrono::steady_clock;
using WebTime = WebClock::time_point;

} // namespace rivelta::web
