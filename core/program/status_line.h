// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's state in one line for the status bar: whether and what it
// plays, where the output goes, and which file it shows.
#include <QString>
#include <cstdint>

namespace rivelta {

struct WindowState
{
    bool playing = false;
    int startRow = 1;
    int stopRow = 1;
    uint32_t msPerStep = 100;
    QString pluginName;    // empty: no plugin loaded
    QString pluginProblem; // why the remembered plugin is missing; may be empty
    QString filePath;      // empty: never opened nor saved
    bool modified = false;
};

// "Playing rows 3–8, 101 ms a step → Network (sACN) — song.LTP*",
// "Stopped → No output plugin — Untitled".
QString statusLine(const WindowState &state);

} // namespace rivelta
