// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rivelta-play --web: the page and its API served beside the show, from
// the player's own process. Serving an address other than loopback
// without a stored password is refused before anything plays.
#include <QString>

#include <memory>

namespace rivelta {

struct PlayerOptions;

namespace web {
class PlayerPort;
class WebApi;
class WebServer;
} // namespace web

class PlayerWebPage
{
public:
    ~PlayerWebPage();

    // Serving player as the options say, with the rig file at rigPath drawn
    // (empty: none); nullptr with the exit status set when it may not or
    // cannot, or the rig cannot be read (the user has been told why).
    // player outlives the page.
    static std::unique_ptr<PlayerWebPage> start(const PlayerOptions &options, const QString &rigPath,
                                                web::PlayerPort &player, int &exitStatus);

    // Ends every connection; the show has ended.
    void stop();

private:
    PlayerWebPage() = default;

    std::unique_ptr<web::WebApi> m_api;
    std::unique_ptr<web::WebServer> m_server;
};

} // namespace rivelta
