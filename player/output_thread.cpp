// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_thread.h"

#include "exit_status.h"
#include "plugin_host.h"
#include "realtime.h"
#include "signal_stop.h"

namespace rivelta {

// Sets up the calling thread for output, and at the other end frees the plugins between the two
// shutdown marks. The signal mask belongs to a thread, so this must run on the output thread
// itself. Refused real-time scheduling is told and the show goes on.
void prepareOutputThread(const PlayerOptions &options)
{
    SignalStop::blockInThisThread();
    if (!options.realtime)
        return;
    ThisThreadRealtime system;
    const RealtimeGrant grant = makeRealtime(system);
    if (grant.priority == 0)
        tellUser(QStringLiteral("real-time scheduling is not allowed (%1): going on without it").arg(grant.refusal));
    else if (options.verbosity == PlayerOptions::Verbosity::Verbose)
        tellUser(grantedText(grant));
}

void freePlugins(PluginHost &host)
{
    SignalStop::shutdownBegins();
    host.freeAll();
    SignalStop::shutdownEnded();
}

} // namespace rivelta
