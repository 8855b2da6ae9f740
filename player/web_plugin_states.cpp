// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_plugin_states.h"

#include "plugin_host.h"

namespace rivelta {

// Builds the page's plugin list by asking the host about slots 1 to count in order; a count of
// zero gives an empty list.
QList<web::PluginState> webPluginStates(const PluginHost &host, int count)
{
    QList<web::PluginState> states;
    for (int slot = 1; slot <= count; ++slot) {
        const PluginStatus status = host.status(slot);
        states.append({host.name(slot), status.reported ? stateWord(status.state) : QStringLiteral("loaded")});
    }
    return states;
}

} // namespace rivelta
