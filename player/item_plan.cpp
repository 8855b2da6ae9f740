// SPDX-License-Identifier: GPL-3.0-or-later
#include "item_plan.h"

#include "ltp_file.h"
#include "pattern.h"
#include "speed_interval.h"
#include "stop_condition.h"

namespace rivelta {

ItemPlan prepareItem(Pattern &pattern, LtpContent content, const PlaylistItem &item)
{
    uint32_t intervalMs = intervalForSpeed(pattern.speed());
    applyLtpContent(pattern, std::move(content), [&] { intervalMs = intervalForSpeed(pattern.speed()); });
    if (item.startRow)
        pattern.setStartRow(*item.startRow);
    if (item.stopRow)
        pattern.setStopRow(*item.stopRow);
    if (item.intervalMs)
        intervalMs = uint32_t(*item.intervalMs);

    ItemPlan plan;
    plan.interval = std::chrono::milliseconds(intervalMs);
    if (item.duration) {
        plan.length = *item.duration;
        plan.steps = (plan.length + plan.interval - std::chrono::nanoseconds(1)) / plan.interval;
    } else {
        plan.steps = int64_t(item.repeat) * stepsPerLoop(pattern);
        plan.length = plan.steps * plan.interval;
    }
    return plan;
}

} // namespace rivelta
