// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_api.h"

#include "password_hash.h"
#include "request_body.h"
#include "status_json.h"
#include "web_page.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace rivelta::web {

namespace {

// Answers one request at a time, from raw method, path and headers to a finished response.
// handle() checks the host and the body size, then either serves a page file or passes the request
// to routeApi(). That method checks path, method, origin, body type and token in this order, and
// only then reads the status, streams, serves the rig or runs a command. Tokens come from login(),
// so a client logs in before its first command. The session tokens and the login throttle are the
// state that requests change here.
constexpr int kOk = 200;
constexpr int kBadRequest = 400;
constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;
constexpr int kConflict = 409;
constexpr int kTooLarge = 413;
constexpr int kTooMany = 429;

// Leaves contentType at the default of WebResponse, which is already application/json.
WebResponse jsonResponse(int status, const QJsonObject &object)
{
    WebResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

WebResponse okResponse()
{
    return jsonResponse(kOk, QJsonObject{{QStringLiteral("ok"), true}});
}

// HTTP asks for an Allow header with a 405. For "POST" this gives "Allow: POST" and the body
// {"error":"use POST here"}.
WebResponse methodNotAllowed(const QByteArray &allowed)
{
    WebResponse response =
        errorResponse(kMethodNotAllowed, QStringLiteral("use %1 here").arg(QString::fromLatin1(allowed)));
    response.headers << qMakePair(QByteArray("Allow"), allowed);
    return response;
}

// HEAD counts as a read because the HTTP library hands HEAD requests to its GET handlers and
// leaves out the body itself.
bool isRead(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

// JSON only: a plain form of another site cannot send it, and a script
// of another site must ask the browser first, which this server never allows.
bool isJsonType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json";
}

// The commands, by path.
using BodyReader = BodyResult<PlayerCommand> (*)(const QByteArray &);

// Gives emptyCommand(), which takes the command as a second argument, the one-argument shape that
// BodyReader needs.
BodyResult<PlayerCommand> blackoutBody(const QByteArray &body)
{
    return emptyCommand(body, Blackout{});
}

BodyResult<PlayerCommand> nextBody(const QByteArray &body)
{
    return emptyCommand(body, Next{});
}

// Serves as both the list of command paths and the choice of their parser. routeApi() takes
// nullptr to mean that the path is no command, so a new command needs a line here to be reachable
// at all.
BodyReader commandReader(const QByteArray &path)
{
    if (path == "/api/play")
        return playCommand;
    if (path == "/api/stop")
        return stopCommand;
    if (path == "/api/blackout")
        return blackoutBody;
    if (path == "/api/next")
        return nextBody;
    if (path == "/api/schedule")
        return scheduleCommand;
    return nullptr;
}

// Taken becomes 200, NotFound 404 and Refused 409; the player's own reason goes into the last two.
WebResponse answerOf(const CommandAnswer &answer)
{
    switch (answer.outcome) {
    case CommandAnswer::Outcome::Taken:
        return okResponse();
    case CommandAnswer::Outcome::NotFound:
        return errorResponse(kNotFound, answer.reason);
    case CommandAnswer::Outcome::Refused:
        break;
    }
    return errorResponse(kConflict, answer.reason);
}

} // namespace

// Built once, on first use, and returned by reference. The page's scripts and styles must come
// from its own files, since the policy allows 'self' and no inline code. no-store matters for the
// login answer too, because it carries a session token.
const QList<QPair<QByteArray, QByteArray>> &safeHeaders()
{
    static const QList<QPair<QByteArray, QByteArray>> headers{
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
         "manifest-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Permissions-Policy", "camera=(), microphone=(), geolocation=(), usb=(), serial=()"},
        {"Cache-Control", "no-store"},
    };
    return headers;
}

WebResponse errorResponse(int status, const QString &reason)
{
    return jsonResponse(status, QJsonObject{{QStringLiteral("error"), reason}});
}

// A loopback address passes before the stored hash is looked at, so even a damaged one does not
// stop it. For other addresses an empty hash is tested before a malformed one, to give each its
// own message.
QString webRefusal(const ServedAddress &served, const QString &passwordHash)
{
    if (!passwordNeededFor(served))
        return QString();
    if (passwordHash.isEmpty())
        return QStringLiteral("the web page on %1 can be reached from other machines, so it needs a password: "
                              "set one with 'rivelta-play --set-web-password' first (or serve 127.0.0.1 only)")
            .arg(served.display());
    if (!isPasswordHash(passwordHash))
        return QStringLiteral(
            "the stored web password is damaged: set it again with 'rivelta-play --set-web-password'");
    return QString();
}

// Keeps a reference to player, which must outlive this object. Sessions and the throttle start
// empty and live only in memory, so a restart logs everyone out.
WebApi::WebApi(PlayerPort &player, ServedAddress served, QString passwordHash, bool passwordNeeded, Now now)
    : m_player(player), m_served(std::move(served)), m_passwordHash(std::move(passwordHash)),
      m_passwordNeeded(passwordNeeded), m_now(std::move(now))
{}

WebAnswer WebApi::handle(const WebRequest &request)
{
    // Comes before any look at the path, so page files are covered as well. No Host header, or two
    // of them, is refused without comparing names.
    if (request.hostCount != 1 || !m_served.hostAllowed(request.host))
        return {
            errorResponse(kForbidden,
                          QStringLiteral("this player answers only to its own address, %1").arg(m_served.display())),
            false};
    // A body of exactly kMaxBodyBytes still passes. The server sets the same limit, but this one
    // also holds for callers that reach handle() without it.
    if (request.body.size() > kMaxBodyBytes)
        return {errorResponse(kTooLarge, QStringLiteral("the body is larger than 64 KiB")), false};
    if (request.path.startsWith("/api/"))
        return routeApi(request);
    // Page files need no token, as the page has to load before anyone can log in. The path is
    // looked up before the method is checked: POST to an unknown path gives 404, POST to /page.js
    // gives 405.
    const std::optional<PageFile> page = pageFile(request.path);
    if (!page)
        return {errorResponse(kNotFound, QStringLiteral("no such page")), false};
    if (!isRead(request.method))
        return {methodNotAllowed("GET"), false};
    WebResponse response;
    response.contentType = page->contentType;
    response.body = page->content;
    return {response, false};
}

WebAnswer WebApi::routeApi(const WebRequest &request)
{
    // The rig follows the rules of the status: read with GET or HEAD, and a token only where
    // reading needs the password.
    const bool isRig = request.path == "/api/rig" || request.path == "/api/rig/picture";
    const bool isStatus = request.path == "/api/status" || request.path == "/api/events" || isRig;
    const bool isLogin = request.path == "/api/login";
    if (!isStatus && !isLogin && !commandReader(request.path))
        return {errorResponse(kNotFound, QStringLiteral("no such call")), false};
    // GET /api/play is answered with 405 and "Allow: POST", POST /api/status with 405 and "Allow:
    // GET".
    if (isStatus ? !isRead(request.method) : request.method != "POST")
        return {methodNotAllowed(isStatus ? "GET" : "POST"), false};
    // Another site's page never reaches the API, not even to read.
    if (request.fetchSite == "cross-site" || request.fetchSite == "same-site"
        || (!request.origin.isEmpty() && !m_served.originAllowed(request.origin, request.host)))
        return {errorResponse(kForbidden, QStringLiteral("requests from other sites are refused")), false};
    // An empty body needs no Content-Type. Whether a command accepts an empty body is up to its
    // reader.
    if (!request.body.isEmpty() && !isJsonType(request.contentType))
        return {errorResponse(kBadRequest, QStringLiteral("the body must be JSON (Content-Type: application/json)")),
                false};
    // Login must come before the token check, since it is what hands out the token, but after the
    // checks on origin and body type.
    if (isLogin)
        return {login(request), false};
    // Login has already returned, so a path that is not a status path is a command here.
    const bool tokenNeeded = !isStatus || passwordNeeded();
    if (tokenNeeded) {
        // A missing token gives 401, an unknown or expired one 403, so a client can tell the two
        // apart.
        if (request.token.isEmpty())
            return {errorResponse(kUnauthorized, QStringLiteral("log in first (POST /api/login)")), false};
        if (!m_tokens.isValid(request.token, m_now()))
            return {errorResponse(kForbidden, QStringLiteral("the session is unknown or has expired: log in again")),
                    false};
    }
    // The events and rig paths also count as isStatus, so both must be handled before the plain
    // status branch below. The empty response is not sent; the flag tells the server to stream.
    if (request.path == "/api/events")
        return {WebResponse(), true};
    if (isRig)
        return {rigResponse(request.path), false};
    if (isStatus) {
        WebResponse response;
        response.body = statusJson(m_player.status());
        return {response, false};
    }
    return {command(request), false};
}

// Reads m_rig without a lock from several threads, which holds only because setRig() is called
// before serving starts.
WebResponse WebApi::rigResponse(const QByteArray &path) const
{
    WebResponse response;
    if (path == "/api/rig/picture") {
        if (m_rig.picture.isEmpty())
            return errorResponse(kNotFound, QStringLiteral("the rig has no picture"));
        response.contentType = m_rig.pictureType;
        response.body = m_rig.picture;
        return response;
    }
    // No rig is a rig without lamps: the page keeps its strip, and a
    // browser has no failed request to report.
    response.body = m_rig.json.isEmpty() ? QByteArray(R"({"lamps":[],"picture":false})") : m_rig.json;
    return response;
}

WebResponse WebApi::command(const WebRequest &request)
{
    // The reader cannot be null here, as routeApi() has turned unknown paths away. The error is
    // looked for first, because std::get throws when the result holds the other type.
    const BodyResult<PlayerCommand> parsed = commandReader(request.path)(request.body);
    if (const auto *error = std::get_if<BodyError>(&parsed))
        return errorResponse(kBadRequest, error->reason);
    return answerOf(m_player.execute(std::get<PlayerCommand>(parsed)));
}

WebResponse WebApi::login(const WebRequest &request)
{
    // Parsed before the throttle is asked, so a malformed body gets 400 and never counts as a
    // wrong password.
    const BodyResult<QByteArray> parsed = loginPassword(request.body);
    if (const auto *error = std::get_if<BodyError>(&parsed))
        return errorResponse(kBadRequest, error->reason);
    // Where no password is needed, any well-formed login gets a token and the password in it is
    // ignored. Commands still need that token.
    if (passwordNeeded()) {
        // Asked before hashing, so a client that must wait costs no hash and is refused even with
        // the right password. A wait of 7 gives "try again in 7 s" and "Retry-After: 7".
        const auto wait = m_throttle.waitFor(request.peer, m_now());
        if (wait.count() > 0) {
            WebResponse response = errorResponse(
                kTooMany, QStringLiteral("too many wrong passwords: try again in %1 s").arg(wait.count()));
            response.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(qint64(wait.count())));
            return response;
        }
        const QByteArray &password = std::get<QByteArray>(parsed);
        // An empty password is answered without hashing and without recording a failure.
        if (password.isEmpty())
            return errorResponse(kUnauthorized, QStringLiteral("this player needs its web password"));
        if (!checkPassword(password)) {
            m_throttle.recordFailure(request.peer, m_now());
            return errorResponse(kForbidden, QStringLiteral("wrong password"));
        }
        m_throttle.recordSuccess(request.peer);
    }
    const QByteArray token = m_tokens.issue(m_now());
    // The token is base64url and so plain ASCII, which Latin-1 keeps unchanged. expiresIn is in
    // seconds: 12 hours are sent as 43200.
    return jsonResponse(
        kOk,
        QJsonObject{{QStringLiteral("token"), QString::fromLatin1(token)},
                    {QStringLiteral("expiresIn"), qint64(std::chrono::seconds(kSessionLifetime).count())},
                    {QStringLiteral("passwordNeeded"), passwordNeeded()}});
}

// The lock covers the hash alone. Status reads and commands never take it, so they go on while a
// password is being checked.
bool WebApi::checkPassword(const QByteArray &password)
{
    const std::lock_guard lock(m_hashing);
    return passwordMatches(m_passwordHash, password);
}

} // namespace rivelta::web
