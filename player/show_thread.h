// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output thread's whole life: it loads the plugins, plays the show on
// absolute deadlines and frees the plugins, so every call into a plugin
// comes from this one thread, one at a time.
#include "ltp_reader.h"
#include "player_options.h"

namespace rivelta {

struct ShowStatus;
class WebBridge;

// Runs on the calling thread until the show ends: its end condition, the
// stop file descriptor becoming readable, or a failure. Returns the exit
// status; every failure has been told on standard error. With a web
// bridge, the page sees the show and its commands are carried out.
int playShow(const PlayerOptions &options, LtpContent content, int stopFd, ShowStatus &status,
             WebBridge *web = nullptr);

} // namespace rivelta
