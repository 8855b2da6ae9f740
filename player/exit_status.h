// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rivelta-play's exit statuses, and its way of telling the user something.
#include <QString>

#include <cstdio>

namespace rivelta {

enum ExitStatus : int {
    kExitOk = 0,       // a normal end: the end condition or a signal
    kExitSystem = 1,   // the system refused something the player needs
    kExitBadInput = 2, // an option or the pattern file
    kExitPlugin = 3,   // a plugin failed to load, during the show or when freed
};

// One line on standard error: "rivelta-play: <text>".
inline void tellUser(const QString &text)
{
    std::fprintf(stderr, "rivelta-play: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace rivelta
