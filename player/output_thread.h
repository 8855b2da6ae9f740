// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every output thread of the player does first and last, whether it
// plays a pattern or a show file.
#include "player_options.h"

namespace rivelta {

class PluginHost;

// Blocks the stop signals in this thread and, when asked, gives it
// real-time scheduling (saying so, or why not).
void prepareOutputThread(const PlayerOptions &options);

// Frees the plugins (each blacks out its rig), within the shutdown's grace.
void freePlugins(PluginHost &host);

} // namespace rivelta
