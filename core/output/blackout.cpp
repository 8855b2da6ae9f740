// SPDX-License-Identifier: GPL-3.0-or-later
#include "blackout.h"

#include "pattern.h"
#include "plugin_host.h"

namespace rivelta {

namespace {

// Writes 0 to channels counted from 1, first over the range the plugin reports, if one is loaded,
// then over the fixed kChannels.
void sendZeros(const PluginHost &host, int count)
{
    for (int c = 1; c <= count; ++c)
        host.sendChannel(kOutputSlot, c, 0);
}
} // namespace

void sendBlackout(const PluginHost &host)
{
    if (host.count() >= 1)
        sendZeros(host, host.channelCount(kOutputSlot));
    sendZeros(host, kChannels);
}

} // namespace rivelta
