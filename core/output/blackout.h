// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every lamp off at once: 0 on every channel, sent the way a tick sends.
namespace rivelta {

class PluginHost;

// Sends 0 to the plugin in slot 1 on each of its channels, then on channels
// 1 to 32, as a tick does; needs no pattern and no running playback.
void sendBlackout(const PluginHost &host);

} // namespace rivelta
