// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page and the JSON API, request by request, free of the HTTP library.
// Every request first passes the Host check (no DNS rebinding); API
// requests also the Origin and Sec-Fetch-Site checks (no other site's
// page), then the session token: every command needs one, and so does
// reading the status when the player serves an address other than
// loopback. Safe to call from several threads at once.
#include "login_throttle.h"
#include "player_port.h"
#include "served_address.h"
#include "session_tokens.h"
#include "web_message.h"
#include "web_rig.h"

#include <QList>
#include <QPair>

#include <functional>
#include <mutex>

namespace rivelta::web {

struct WebAnswer
{
    WebResponse response;
    // The request was for /api/events and passed every check: the server
    // streams the status from here on instead of sending response.
    bool eventStream = false;
};

class WebApi
{
public:
    using Now = std::function<WebTime()>;

    // passwordHash: the stored form, empty when none was set.
    // passwordNeeded: whether reading the status and logging in need the
    // password; passwordNeededFor() says it for an address. Serving
    // without a password where one is needed is refused before this is
    // made (see webRefusal()).
    WebApi(PlayerPort &player, ServedAddress served, QString passwordHash, bool passwordNeeded,
           Now now = WebClock::now);

    WebAnswer handle(const WebRequest &request);

    const ServedAddress &served() const { return m_served; }
    void setPort(quint16 port) { m_served.setPort(port); }
    bool passwordNeeded() const { return m_passwordNeeded; }
    // Before serving: the rig the page draws.
    void setRig(WebRig rig) { m_rig = std::move(rig); }
    PlayerPort &player() { return m_player; }

private:
    WebAnswer routeApi(const WebRequest &request);
    WebResponse login(const WebRequest &request);
    WebResponse command(const WebRequest &request);
    bool checkPassword(const QByteArray &password);

    WebResponse rigResponse(const QByteArray &path) const;

    PlayerPort &m_player;
    WebRig m_rig;
    ServedAddress m_served;
    QString m_passwordHash;
    bool m_passwordNeeded;
    Now m_now;
    SessionTokens m_tokens;
    LoginThrottle m_throttle;
    std::mutex m_hashing; // one password hashed at a time: a flood of logins takes one core at most
};

// Headers every answer carries, the page's Content-Security-Policy among
// them.
const QList<QPair<QByteArray, QByteArray>> &safeHeaders();

// The error answer: {"error": reason}.
WebResponse errorResponse(int status, const QString &reason);

// Loopback needs no password; any other address does.
inline bool passwordNeededFor(const ServedAddress &served)
{
    return !served.isLoopback();
}

// Why the player must not serve served with this stored password; empty
// when it may.
QString webRefusal(const ServedAddress &served, const QString &passwordHash);

} // namespace rivelta::web
