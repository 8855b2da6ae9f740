// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the player says of its plugins' statuses: a warning before the show
// for each plugin that is not ok, then each line that changes during it.
// A plugin still waiting at the load (a connection, a name lookup) gets the
// first read to settle, so a start that is merely quick to ask is no warning.
#include "plugin_status_poll.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace rivelta {

class PluginHost;

class PluginStatusNotes
{
public:
    using Clock = PluginStatusPoll::Clock;

    // Right after the load, which read every status at loadedAt: the
    // warnings for the plugins that are not ok and not waiting.
    PluginStatusNotes(const PluginHost &host, Clock::time_point loadedAt);
    QStringList takeStartNotes() { return std::exchange(m_startNotes, {}); }

    // Between steps: reads the statuses at most once a second. The lines to
    // tell: each one that changed, and a warning for a plugin that was
    // waiting at the start and is still not ok at its first read.
    QStringList poll(PluginHost &host, Clock::time_point now);

private:
    PluginStatusPoll m_poll;
    QStringList m_startNotes;
    std::vector<int32_t> m_settling; // waiting at the load, not yet read again
};

} // namespace rivelta
