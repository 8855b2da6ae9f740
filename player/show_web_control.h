// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web page's commands to a show file's player, carried out on the
// output thread between its wakes, and what plays published after each.
#include "show_web_bridge.h"

namespace rivelta {

class ShowEngine;
class ShowPlayer;

class ShowWebControl
{
public:
    ShowWebControl(ShowWebBridge &bridge, ShowPlayer &player, ShowEngine &engine);

    // Before a wake: the show as the page changed it, then the commands
    // queued since the last wake.
    void takeRequests();
    // After a wake: what plays.
    void afterWake();
    // The page stopped or played something: the player stays, dark, after
    // what plays has ended, until it is told to end.
    bool keepsPlayer() const { return m_keepsPlayer; }

private:
    void publishNames();

    ShowWebBridge &m_bridge;
    ShowPlayer &m_player;
    ShowEngine &m_engine;
    bool m_keepsPlayer = false;
    // What was published last, to tell the names again only when they change.
    QString m_playlist;
    int m_part = -1;
    int m_index = -1;
};

} // namespace rivelta
