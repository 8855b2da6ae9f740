// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web page's commands, carried out on the output thread between its
// waits: stop at once or at the end of the pass, black out, play a pattern
// again or another one; and after every wake, what played goes to the
// page. Without --web the show runs without one. A song the show follows
// stops, starts again and stands aside with the lights (pattern_song.h).
#include "show_run.h"
#include "web_bridge.h"

#include <chrono>

namespace rivelta {

class Pattern;
class PatternSong;
class ShowEngine;

class WebControl
{
public:
    // song: the song the show follows, or null.
    WebControl(WebBridge &bridge, ShowEngine &engine, Pattern &pattern, ShowRun &run, const ShowLimits &limits,
               PatternSong *song = nullptr);

    // Before a wake's steps: the commands queued since the last wake.
    void takeRequests();
    // After a wake's steps: a stop at the end of the pass, then the status.
    void afterSteps();

private:
    void stopDark();
    void playFile(WebBridge::Request &request);
    void begin();

    WebBridge &m_bridge;
    ShowEngine &m_engine;
    Pattern &m_pattern;
    ShowRun &m_run;
    ShowLimits m_limits;
    PatternSong *m_song;
    bool m_songsPatternPlays = true;
    bool m_stopAtEndOfPass = false;
};

} // namespace rivelta
