// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT, SIGTERM and SIGHUP ask the show to stop: the first one makes the
// stop file descriptor readable (a self-pipe: the handler only writes one
// byte), a second one ends the process at once with status 128 + its number,
// so a shutdown that hangs in a plugin can still be cut short. SIGPIPE is
// ignored: a closed terminal or log must not kill a show before its blackout.
namespace rivelta {

class SignalStop
{
public:
    // Installs the handlers; one object per process.
    SignalStop();
    ~SignalStop();
    SignalStop(const SignalStop &) = delete;
    SignalStop &operator=(const SignalStop &) = delete;

    bool isValid() const;
    // Readable from the first signal on.
    int stopFd() const;
    // The first signal's number, 0 for none yet.
    static int received();
    // Blocks the three signals in the calling thread, so that the handlers
    // run elsewhere and never interrupt a plugin's own calls.
    static void blockInThisThread();
};

} // namespace rivelta
