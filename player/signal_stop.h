// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT, SIGTERM and SIGHUP ask the show to stop dark. The first one makes
// the stop file descriptor readable (a self-pipe: the handler only writes one
// byte) and the output thread frees the plugins, whose BRX_done blacks the
// rig out. That shutdown has a second to itself: signals within it are the
// same request again (a double Ctrl+C, a supervisor that sends TERM twice, a
// burst) and change nothing. A signal a second or more after the stop began
// ends the process at once with status 128 + its number: the blackout is
// then plainly stuck in a plugin.
//
// When the show ended by itself (its end condition, a plugin's failure) the
// stop began then; a signal within its first second ends the process when
// that second is over, unless the shutdown has finished by then. So one
// signal always ends a shutdown that hangs.
//
// A player of a show file takes SIGHUP as "read the show file again"
// instead, once it has said so.
//
// SIGPIPE is ignored: a closed terminal or log must not kill a show before
// its blackout.
#include <cstdint>
#include <optional>

namespace rivelta {

// How long a shutdown may take before a signal cuts it short.
inline constexpr int64_t kShutdownGraceNs = 1'000'000'000;

// When the stop began on the monotonic clock, and whether the show ended by
// itself rather than on a signal.
struct StopBegan
{
    int64_t ns = 0;
    bool byItself = false;
};

enum class SignalVerdict {
    BeginStop,     // the first request: stop dark
    SameStop,      // a signal-begun shutdown within its grace: nothing to do
    ExitWhenStuck, // a shutdown begun by itself, within its grace: exit when it is over
    ExitNow,       // the grace is over: the shutdown is stuck
};

// What a stop signal at nowNs does.
SignalVerdict judgeStopSignal(std::optional<StopBegan> began, int64_t nowNs);

class SignalStop
{
public:
    // Installs the handlers; one object per process. They stay installed
    // until the process ends: a signal of a burst that comes after the
    // blackout, while the process exits, must not find the default action.
    SignalStop();
    SignalStop(const SignalStop &) = delete;
    SignalStop &operator=(const SignalStop &) = delete;

    bool isValid() const;
    // Readable from the first signal on.
    int stopFd() const;
    // The first signal's number, 0 for none yet.
    static int received();
    // From now on SIGHUP asks for a reload (takeReload()) and stops nothing.
    static void setHangupReloads();
    // True when a reload was asked for since the last call.
    static bool takeReload();
    // Blocks the stop signals (and the grace's timer signal) in the calling
    // thread, so that the handlers run elsewhere and never interrupt a
    // plugin's own calls.
    static void blockInThisThread();
    // The plugins are about to be freed: when no signal began the stop, the
    // show ended by itself and its grace begins now.
    static void shutdownBegins();
    // The plugins are freed: an exit waiting for the grace to end is called off.
    static void shutdownEnded();
};

} // namespace rivelta
