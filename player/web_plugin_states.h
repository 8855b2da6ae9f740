// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugins as the web page shows them: each one's name and the state it
// last said it was in ("ok", "waiting", ...), or "loaded" for a plugin that
// says nothing of itself.
#include "player_port.h"

#include <QList>

namespace rivelta {

class PluginHost;

QList<web::PluginState> webPluginStates(const PluginHost &host, int count);

} // namespace rivelta
