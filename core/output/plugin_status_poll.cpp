// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_status_poll.h"

#include "plugin_host.h"

namespace rivelta {

// Spaces out the status reads and finds changes by comparing each slot's stored status with a
// fresh one.
std::vector<int32_t> PluginStatusPoll::poll(PluginHost &host, Clock::time_point now)
{
    if (!due(now))
        return {};
    m_lastRead = now;
    return readAll(host);
}

std::vector<int32_t> PluginStatusPoll::readAll(PluginHost &host)
{
    std::vector<int32_t> changed;
    for (int32_t slot = 1; slot <= host.count(); ++slot) {
        // Taken before readStatus, which overwrites the status the host keeps.
        const PluginStatus before = host.status(slot);
        if (host.readStatus(slot) != before)
            changed.push_back(slot);
    }
    return changed;
}

} // namespace rivelta
