// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sunrise and sunset at a site, from libnova: the moment the sun's upper
// limb crosses the horizon, refraction included (the almanac's definition).
#include "local_time.h"
#include "show.h"

#include <optional>

namespace rivelta {

struct SunTimes
{
    std::optional<Moment> rise; // none on a day the sun stays up or stays down
    std::optional<Moment> set;
};

// The sunrise and the sunset that fall on the local date.
SunTimes sunTimes(const Site &site, QDate date);

} // namespace rivelta
