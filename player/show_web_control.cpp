// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_web_control.h"

#include "show_engine.h"
#include "show_player.h"

namespace rivelta {

// Carries the page's wishes into the player and what plays back to the bridge, once around each
// wake. takeRequests() hands over a changed show and then empties the queue in order; afterWake()
// publishes the names, then the row, the lamps and the song's place. The references are kept, so
// bridge, player and engine must outlive this object.
ShowWebControl::ShowWebControl(ShowWebBridge &bridge, ShowPlayer &player, ShowEngine &engine)
    : m_bridge(bridge), m_player(player), m_engine(engine)
{}

void ShowWebControl::takeRequests()
{
    if (std::optional<Show> show = m_bridge.takeChangedShow())
        m_player.setShow(*show);
    using Kind = ShowWebBridge::Request::Kind;
    while (std::optional<ShowWebBridge::Request> request = m_bridge.takeRequest()) {
        switch (request->kind) {
        case Kind::Play:
            m_keepsPlayer = true;
            m_player.playNow(request->playlist);
            break;
        case Kind::Stop:
        case Kind::StopGraceful:
            m_keepsPlayer = true;
            m_player.stopNow(request->kind == Kind::Stop ? StopMode::Hard : StopMode::Graceful);
            break;
        case Kind::Blackout:
            m_keepsPlayer = true;
            // When stopNow() returns false, the dark frame is sent directly through the engine.
            if (!m_player.stopNow(StopMode::Hard))
                m_engine.sendDark();
            break;
        case Kind::Next:
            // Unlike the other requests, this one leaves m_keepsPlayer alone: skipping does not
            // keep the player past its end.
            m_player.skipItem();
            break;
        }
    }
}

void ShowWebControl::afterWake()
{
    publishNames();
    const bool playing = m_player.run() != nullptr;
    m_bridge.publish(playing ? m_engine.transport().playPosition() : 0, playing ? m_engine.transport().loop() : 0,
                     playing, m_engine.lastFrame());
    m_bridge.publishSong(m_player.songPosition(), m_player.songLength());
}

void ShowWebControl::publishNames()
{
    const PlaylistRun *run = m_player.run();
    const QString playlist = run ? run->playlist().name : QString();
    const int part = run ? int(run->part()) : -1;
    const int index = run ? run->index() : -1;
    // The item's names are fetched only when one of these three moves, say the index from 0 to 1.
    // Before the first run they equal the initial values (empty, -1, -1), so nothing is told.
    if (playlist == m_playlist && part == m_part && index == m_index)
        return;
    m_playlist = playlist;
    m_part = part;
    m_index = index;
    if (!run) {
        m_bridge.setPlaying({}, {}, {}, {});
        return;
    }
    const PlaylistItem &item = run->item();
    m_bridge.setPlaying(playlist, m_player.itemName(), item.pattern, m_player.songName());
}

} // namespace rivelta
