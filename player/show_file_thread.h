// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output thread of a show file: it loads the plugins, runs the show's
// schedule (or plays one playlist) until a stop, ends dark and frees the
// plugins, so every call into a plugin comes from this one thread.
#include "player_options.h"
#include "show.h"

namespace rivelta {

class ShowWebBridge;
class SignalStop;

// Runs on the calling thread until a stop signal, or the end of the
// playlist of --playlist (unless the web page stopped or played something:
// then until a signal). A SIGHUP reads the show file again: a show with
// problems is refused (told on standard error) and the running one goes on.
// web: the page's view of the show, when it is served. Returns the exit
// status; every failure has been told on standard error.
int playShowFile(const PlayerOptions &options, const Show &show, const SignalStop &signalStop, ShowWebBridge *web);

} // namespace rivelta
