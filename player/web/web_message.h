// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A request as the API sees it and the answer it gives, free of the HTTP
// library: the server copies what the API reads into a WebRequest and
// writes a WebResponse back, so the API is tested and fuzzed without one.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace rivelta::web {

// The request header that carries a session token.
inline constexpr char kTokenHeader[] = "X-Rivelta-Token";

struct WebRequest
{
    QByteArray method;      // "GET", "POST", ...
    QByteArray path;        // without the query
    QByteArray host;        // the Host header, as sent
    QByteArray origin;      // the Origin header; empty when none came
    QByteArray fetchSite;   // Sec-Fetch-Site; empty when none came
    QByteArray contentType; // Content-Type
    QByteArray token;       // the token header
    QByteArray body;
    QString peer;      // the client's address, for the login throttle
    int hostCount = 1; // how many Host headers came (exactly one is valid)
};

struct WebResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beyond the safe ones every answer has
};

} // namespace rivelta::web
