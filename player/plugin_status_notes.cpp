// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_status_notes.h"

#include "plugin_host.h"
#include "plugin_status.h"

#include <algorithm>

namespace rivelta {

namespace {

// Turns plugin statuses into lines for the user. The constructor sorts the slots: one that reports
// Waiting goes on the settling list, any other that is not ok yields a start warning. The first
// poll that is due judges the settling slots once and empties the list; after that only changed
// slots give lines.
QString shownLine(const PluginHost &host, int32_t slot)
{
    return shownStatus(host.shownName(slot), host.status(slot));
}

QString warning(const PluginHost &host, int32_t slot)
{
    return QStringLiteral("warning: ") + shownLine(host, slot);
}

// A plugin that reports no status does not count as not ok, so it causes no warning.
bool notOk(const PluginStatus &status)
{
    return status.reported && status.state != PluginState::Ok;
}

} // namespace

PluginStatusNotes::PluginStatusNotes(const PluginHost &host, Clock::time_point loadedAt) : m_poll(loadedAt)
{
    for (int32_t slot = 1; slot <= host.count(); ++slot) {
        const PluginStatus status = host.status(slot);
        if (status.reported && status.state == PluginState::Waiting)
            m_settling.push_back(slot);
        else if (notOk(status))
            m_startNotes << warning(host, slot);
    }
}

QStringList PluginStatusNotes::poll(PluginHost &host, Clock::time_point now)
{
    if (!m_poll.due(now))
        return {};
    const std::vector<int32_t> changed = m_poll.poll(host, now);
    QStringList notes;
    for (int32_t slot = 1; slot <= host.count(); ++slot) {
        const bool settling = std::find(m_settling.begin(), m_settling.end(), slot) != m_settling.end();
        // Tested before the changes, so a settling slot that changed and is still not ok gives one
        // line, the warning.
        if (settling && notOk(host.status(slot)))
            notes << warning(host, slot);
        else if (std::find(changed.begin(), changed.end(), slot) != changed.end())
            notes << shownLine(host, slot);
    }
    m_settling.clear();
    return notes;
}

} // namespace rivelta
