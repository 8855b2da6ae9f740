// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A web server on 127.0.0.1 (a free port) over a fake player, with a time
// the test moves, for the tests that go through real HTTP.
#include "fake_player.h"
#include "password_hash.h"
#include "raw_http.h"
#include "web_api.h"
#include "web_server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace rivelta::web::test {

inline const QByteArray kTestPassword = "correct horse battery staple";

struct WebFixture
{
    // passwordNeeded: behave as on an address other than loopback (the
    // server still listens on 127.0.0.1 only).
    // rig: the rig the page draws, given before serving as the player does.
    explicit WebFixture(bool passwordNeeded = false, WebRig rig = {})
        : api(player, ServedAddress(QHostAddress(QHostAddress::LocalHost), 0),
              passwordNeeded ? hashPassword(kTestPassword, 1000) : QString(), passwordNeeded, [this] { return now; }),
          server(api)
    {
        api.setRig(std::move(rig));
        QString error;
        started = server.start(&error);
    }

    quint16 port() const { return server.port(); }

    RawAnswer send(const QByteArray &method, const QByteArray &path, const QList<QByteArray> &headers = {},
                   const QByteArray &body = {})
    {
        return rawRequest(port(), httpRequest(method, path, port(), headers, body));
    }

    // POST with a JSON body and the token, as the page sends it.
    RawAnswer post(const QByteArray &path, const QByteArray &body, const QByteArray &token)
    {
        QList<QByteArray> headers{"Content-Type: application/json"};
        if (!token.isEmpty())
            headers << "X-Rivelta-Token: " + token;
        return send("POST", path, headers, body);
    }

    QByteArray login(const QByteArray &password = {})
    {
        const QByteArray body = password.isEmpty()
            ? QByteArray("{}")
            : QJsonDocument(QJsonObject{{"password", QString::fromUtf8(password)}}).toJson(QJsonDocument::Compact);
        const RawAnswer answer = post("/api/login", body, {});
        return QJsonDocument::fromJson(answer.body).object().value("token").toString().toLatin1();
    }

    WebTime now = WebTime(std::chrono::hours(1000));
    FakePlayer player;
    WebApi api;
    WebServer server;
    bool started = false;
};

inline QJsonObject jsonOf(const RawAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).object();
}

} // namespace rivelta::web::test
