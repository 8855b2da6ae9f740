// SPDX-License-Identifier: GPL-3.0-or-later
// The page and the API through real HTTP on 127.0.0.1: a table of requests
// and the status and body each must get, the security checks among them.
#include "request_body.h"
#include "web_fixture.h"

#include <QJsonArray>

#include <QTest>

using namespace rivelta::web;
using namespace rivelta::web::test;

// Sends requests to a running server and compares status, headers and body with what each must
// get, and where it matters also what reached the player. The rows of the large table hold
// placeholders; requests() starts a fresh fixture for each row, logs in, fills in token and port
// and sends the result. No row therefore sees another's session or commands. The header test
// treats whole raw requests the same way. The other tests need several calls on one server and
// mostly use the fixture's own send and post.
class TstWebHttp : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void everyAnswerCarriesTheSafeHeaders_data();
    void everyAnswerCarriesTheSafeHeaders();
    void commandsReachThePlayer();
    void bodyOverTheLimitIsRefusedUnread();
    void theRigIsServedAsTheStatusIs();
};

namespace {

// Turns plain C strings into the column types of requests_data. Qt Test matches values to columns
// by position and type, so the order here must stay that of the addColumn calls. A body given this
// way ends at its first zero byte.
void add(const char *name, const char *method, const char *path, const QList<QByteArray> &headers, const char *body,
         int status, const char *bodyHas)
{
    QTest::newRow(name) << QByteArray(method) << QByteArray(path) << headers << QByteArray(body) << status
                        << QByteArray(bodyHas);
}

} // namespace

// In the table, $TOKEN stands for a token of a session logged in before,
// $PORT for the server's port.
void TstWebHttp::requests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QList<QByteArray>>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyHas"); // a piece of the answer's body

    using H = QList<QByteArray>;
    // What a good command request carries. Rows that test one of these two headers write out their
    // own list instead.
    const H json{"Content-Type: application/json", "X-Rivelta-Token: $TOKEN"};

    // The page and the status.
    add("page", "GET", "/", H{}, "", 200, "<title>rivelta-play</title>");
    add("page script", "GET", "/page.js", H{}, "", 200, "/api/events");
    // Following a link from another site to the page is allowed, while reading the status that way
    // is refused further down.
    add("page from another site's link", "GET", "/", H{"Sec-Fetch-Site: cross-site"}, "", 200, "<html");
    add("status", "GET", "/api/status", H{}, "", 200, "\"state\":\"playing\"");
    add("status names the song", "GET", "/api/status", H{}, "", 200, "\"song\":\"song.ogg\"");
    add("unknown page", "GET", "/admin", H{}, "", 404, "{\"error\":");
    add("unknown call", "GET", "/api/secret", H{}, "", 404, "{\"error\":");
    // The request is sent as raw bytes, so the dots reach the server as written. A browser would
    // resolve them first.
    add("path outside", "GET", "/../../etc/passwd", H{}, "", 404, "{\"error\":");

    // Methods.
    add("status by POST", "POST", "/api/status", json, "{}", 405, "use GET");
    add("stop by GET", "GET", "/api/stop", H{}, "", 405, "use POST");
    // Token and body are both good here, so the method alone is the reason for the refusal.
    add("stop by PUT", "PUT", "/api/stop", json, "{\"mode\":\"hard\"}", 405, "use POST");
    add("page by DELETE", "DELETE", "/", H{}, "", 405, "use GET");
    add("login by GET", "GET", "/api/login", H{}, "", 405, "use POST");

    // Tokens.
    add("stop without token", "POST", "/api/stop", H{"Content-Type: application/json"}, "{\"mode\":\"hard\"}", 401,
        "log in first");
    // A token that is sent but unknown gives 403, while a missing one gives 401. The messages
    // differ too: "log in again" and "log in first".
    add("stop with a wrong token", "POST", "/api/stop", H{"Content-Type: application/json", "X-Rivelta-Token: AAAA"},
        "{\"mode\":\"hard\"}", 403, "log in again");
    // Browsers attach cookies to requests by themselves, even to some that another site starts,
    // but not a custom header. A token found only in a cookie therefore counts as missing.
    add("token in a cookie is no token", "POST", "/api/stop",
        H{"Content-Type: application/json", "Cookie: X-Rivelta-Token=$TOKEN"}, "{\"mode\":\"hard\"}", 401,
        "log in first");

    // Commands and their bodies.
    add("stop graceful", "POST", "/api/stop", json, "{\"mode\":\"graceful\"}", 200, "{\"ok\":true}");
    add("stop hard", "POST", "/api/stop", json, "{\"mode\": \"hard\"}", 200, "{\"ok\":true}");
    add("stop, unknown mode", "POST", "/api/stop", json, "{\"mode\":\"soft\"}", 400, "graceful");
    // The answer is searched as raw JSON, where quotes inside a text are escaped. The bytes looked
    // for are \"mode\" with their backslashes.
    add("stop, no mode", "POST", "/api/stop", json, "{}", 400, "\\\"mode\\\"");
    add("stop, unknown key", "POST", "/api/stop", json, "{\"mode\":\"hard\",\"force\":1}", 400, "unknown key");
    add("stop, no JSON", "POST", "/api/stop", json, "{mode: hard}", 400, "no valid JSON");
    add("stop, an array", "POST", "/api/stop", json, "[\"hard\"]", 400, "JSON object");
    // The object before the x is complete and valid, so the parser must account for the whole body
    // and not stop at the closing brace.
    add("stop, trailing bytes", "POST", "/api/stop", json, "{\"mode\":\"hard\"}x", 400, "no valid JSON");
    // An HTML form on any site can post this type without a CORS preflight, whereas
    // application/json requires one. Here even a good token does not make up for the wrong type.
    add("stop as a form", "POST", "/api/stop",
        H{"Content-Type: application/x-www-form-urlencoded", "X-Rivelta-Token: $TOKEN"}, "mode=hard", 400,
        "must be JSON");
    add("play a playlist", "POST", "/api/play", json, "{\"playlist\":\"Late\"}", 200, "{\"ok\":true}");
    add("play an unknown playlist", "POST", "/api/play", json, "{\"playlist\":\"Nope\"}", 404, "no playlist named");
    add("play both", "POST", "/api/play", json, "{\"playlist\":\"Late\",\"pattern\":\"a.LTP\"}", 400, "either");
    add("play nothing", "POST", "/api/play", json, "{}", 400, "either");
    add("play a number", "POST", "/api/play", json, "{\"playlist\":7}", 400, "must be a text");
    // A path that leaves the show is a bad request, 400. A path inside it that the player turns
    // down gives 409, as two rows below.
    add("play a pattern out of the show", "POST", "/api/play", json, "{\"pattern\":\"../../etc/passwd\"}", 400,
        "inside the show");
    add("play an absolute pattern", "POST", "/api/play", json, "{\"pattern\":\"/etc/passwd\"}", 400, "inside the show");
    add("play a pattern the player refuses", "POST", "/api/play", json, "{\"pattern\":\"songs/chase.LTP\"}", 409,
        "playlists only");
    // The doubled backslash puts the JSON escape \n into the body, so the JSON is valid and the
    // line break exists only after parsing. The check has to look at the decoded name.
    add("play a name with a control character", "POST", "/api/play", json, "{\"playlist\":\"Late\\n\"}", 400,
        "control characters");
    // An empty body is accepted like {} for a command without arguments, although it is no valid
    // JSON by itself.
    add("blackout without body", "POST", "/api/blackout", json, "", 200, "{\"ok\":true}");
    add("blackout with {}", "POST", "/api/blackout", json, "{}", 200, "{\"ok\":true}");
    add("blackout with a key", "POST", "/api/blackout", json, "{\"all\":true}", 400, "unknown key");
    add("next", "POST", "/api/next", json, "{}", 200, "{\"ok\":true}");
    add("schedule entry on", "POST", "/api/schedule", json, "{\"index\":1,\"enabled\":true}", 200, "{\"ok\":true}");
    // 9 is a proper index with no entry behind it, so it gives 404. Values that cannot be an index
    // at all give 400 in the rows after it.
    add("schedule entry unknown", "POST", "/api/schedule", json, "{\"index\":9,\"enabled\":true}", 404,
        "no schedule entry 9");
    add("schedule index negative", "POST", "/api/schedule", json, "{\"index\":-1,\"enabled\":true}", 400,
        "whole number");
    // JSON numbers are read as doubles. Plain truncation would make 1.5 into 1 and switch an entry
    // that exists.
    add("schedule index fraction", "POST", "/api/schedule", json, "{\"index\":1.5,\"enabled\":true}", 400,
        "whole number");
    // 1e300 is valid JSON but far beyond an int, and converting such a double is undefined in C++.
    // The range has to be tested before the conversion.
    add("schedule index huge", "POST", "/api/schedule", json, "{\"index\":1e300,\"enabled\":true}", 400,
        "whole number");
    add("schedule enabled as text", "POST", "/api/schedule", json, "{\"index\":1,\"enabled\":\"yes\"}", 400,
        "true or false");
    // A missing value gets the same message as one of the wrong type, so it is not silently taken
    // as false.
    add("schedule without enabled", "POST", "/api/schedule", json, "{\"index\":1}", 400, "true or false");

    // Host and origin: no DNS rebinding, no other site's page.
    add("host of another name", "GET", "/api/status", H{"Host: evil.example:$PORT"}, "", 403, "own address");
    // The page is open to links from other sites, but not under another host name: the Host check
    // covers it as well.
    add("page by another name", "GET", "/", H{"Host: evil.example:$PORT"}, "", 403, "own address");
    add("host with another port", "GET", "/api/status", H{"Host: 127.0.0.1:1"}, "", 403, "own address");
    add("host spelt otherwise", "GET", "/api/status", H{"Host: 127.1:$PORT"}, "", 403, "own address");
    add("localhost", "GET", "/api/status", H{"Host: localhost:$PORT"}, "", 200, "\"state\"");
    // Token, type and body are those of a good stop, so in the origin rows only the added header
    // can bring the 403.
    add("origin of another site", "POST", "/api/stop", (json + H{"Origin: http://evil.example"}), "{\"mode\":\"hard\"}",
        403, "other sites");
    // Browsers send the word null for pages without a usable origin, such as sandboxed frames. It
    // must not be treated like a missing header.
    add("origin null", "POST", "/api/stop", (json + H{"Origin: null"}), "{\"mode\":\"hard\"}", 403, "other sites");
    add("origin of another port", "POST", "/api/stop", (json + H{"Origin: http://127.0.0.1:1"}), "{\"mode\":\"hard\"}",
        403, "other sites");
    add("origin over https", "POST", "/api/stop", (json + H{"Origin: https://127.0.0.1:$PORT"}), "{\"mode\":\"hard\"}",
        403, "other sites");
    add("origin of its own page", "POST", "/api/stop", (json + H{"Origin: http://127.0.0.1:$PORT"}),
        "{\"mode\":\"hard\"}", 200, "{\"ok\":true}");
    // Browsers often send no Origin with a GET, so for reading it is Sec-Fetch-Site that tells
    // where the request comes from.
    add("status read by another site", "GET", "/api/status", H{"Sec-Fetch-Site: cross-site"}, "", 403, "other sites");
    // same-site still means a different origin, for example another port or subdomain, so only
    // same-origin passes.
    add("status read by a sibling site", "GET", "/api/status", H{"Sec-Fetch-Site: same-site"}, "", 403, "other sites");
    add("status read by its own page", "GET", "/api/status", H{"Sec-Fetch-Site: same-origin"}, "", 200, "\"state\"");
}

namespace {

QByteArray substituted(QByteArray text, const QByteArray &token, quint16 port)
{
    // The port is not known when the rows are built. With port 40123, "Host: localhost:$PORT"
    // becomes "Host: localhost:40123"; text without placeholders stays as it is.
    return text.replace("$TOKEN", token).replace("$PORT", QByteArray::number(port));
}

} // namespace

void TstWebHttp::requests()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QList<QByteArray>, headers);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyHas);

    WebFixture web;
    QVERIFY(web.started);
    // Rows that need no token log in too, which also shows that an open session does not change
    // their answer.
    const QByteArray token = web.login();
    QVERIFY(!token.isEmpty());

    // A Host line in the row's headers replaces the usual one.
    bool ownHost = false;
    for (QByteArray &line : headers) {
        line = substituted(line, token, web.port());
        // The comparison minds case, so a row must write "Host:" exactly like this to be noticed.
        ownHost = ownHost || line.startsWith("Host:");
    }
    // The last argument asks for the usual Host line. HTTP/1.1 wants exactly one, and a second
    // would test something other than the row means.
    const QByteArray request = httpRequest(method, path, web.port(), headers, body, !ownHost);
    const RawAnswer answer = rawRequest(web.port(), request);
    QCOMPARE(answer.status, status);
    QVERIFY2(answer.body.contains(bodyHas), answer.body.constData());
    // Every refusal must be JSON with a text under "error", whichever check it came from.
    if (status >= 400)
        QVERIFY2(jsonOf(answer).value("error").isString(), answer.body.constData());
    // HTTP requires a 405 answer to list the permitted methods in Allow.
    if (status == 405)
        QVERIFY(!answer.header("Allow").isEmpty());
}

void TstWebHttp::everyAnswerCarriesTheSafeHeaders_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("page") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:$PORT\r\nConnection: close\r\n\r\n");
    QTest::newRow("API error") << QByteArray(
        "GET /api/x HTTP/1.1\r\nHost: 127.0.0.1:$PORT\r\nConnection: close\r\n\r\n");
    QTest::newRow("refused host") << QByteArray("GET / HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n");
    // The path of 10000 letters makes a request line too long for the library, so the answer does
    // not come from the page or the API. Its headers must be the same even so.
    QTest::newRow("the library's own refusal") << QByteArray(
        "GET /" + QByteArray(10000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1:$PORT\r\nConnection: close\r\n\r\n");
}

void TstWebHttp::everyAnswerCarriesTheSafeHeaders()
{
    QFETCH(QByteArray, request);
    WebFixture web;
    QVERIFY(web.started);
    // No row here uses $TOKEN, so an empty token is enough.
    const RawAnswer answer = rawRequest(web.port(), substituted(request, {}, web.port()));
    // The rows end in different statuses; here it only matters that an answer was read at all.
    QVERIFY(answer.status > 0);
    const QByteArray csp = answer.header("Content-Security-Policy");
    QVERIFY2(csp.contains("default-src 'none'"), csp.constData());
    QVERIFY(csp.contains("script-src 'self'"));
    QVERIFY(csp.contains("frame-ancestors 'none'"));
    // One search covers 'unsafe-inline', 'unsafe-eval' and the other keywords of that kind.
    QVERIFY(!csp.contains("unsafe"));
    QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
    QCOMPARE(answer.header("X-Frame-Options"), QByteArray("DENY"));
    QCOMPARE(answer.header("Referrer-Policy"), QByteArray("no-referrer"));
    QCOMPARE(answer.header("Cache-Control"), QByteArray("no-store"));
    // No answer invites other sites in.
    QVERIFY(answer.header("Access-Control-Allow-Origin").isEmpty());
    if (answer.status >= 400)
        QVERIFY2(jsonOf(answer).value("error").isString(), answer.body.constData());
}

void TstWebHttp::commandsReachThePlayer()
{
    WebFixture web;
    QVERIFY(web.started);
    const QByteArray token = web.login();
    QCOMPARE(web.post("/api/stop", R"({"mode":"hard"})", token).status, 200);
    QCOMPARE(web.post("/api/schedule", R"({"index":1,"enabled":true})", token).status, 200);
    QCOMPARE(web.post("/api/play", R"({"playlist":"Late"})", token).status, 200);

    const QList<PlayerCommand> commands = web.player.commands();
    // Exactly three, in the order they were posted: the login before them leaves no command with
    // the player.
    QCOMPARE(commands.size(), 3);
    // std::get throws if the variant holds another type, so these lines check the kind of each
    // command as well as its values.
    QVERIFY(std::get<Stop>(commands[0]).hard);
    QCOMPARE(std::get<SetScheduleEnabled>(commands[1]).index, 1);
    QVERIFY(std::get<SetScheduleEnabled>(commands[1]).enabled);
    QCOMPARE(std::get<PlayPlaylist>(commands[2]).name, QStringLiteral("Late"));

    const QJsonObject status = jsonOf(web.send("GET", "/api/status"));
    QCOMPARE(status.value("state").toString(), QStringLiteral("playing"));
    QCOMPARE(status.value("playlist").toString(), QStringLiteral("Late"));
    QCOMPARE(status.value("lamps").toArray().size(), kLampCount);
}

// The rig's lamps and picture: absent without one, read like the status
// (with a token where the status needs one), never written.
void TstWebHttp::theRigIsServedAsTheStatusIs()
{
    WebFixture none;
    QVERIFY(none.started);
    const RawAnswer noRig = none.send("GET", "/api/rig");
    QCOMPARE(noRig.status, 200);
    // Without a rig the list is empty but the call still succeeds. Only the picture is reported as
    // not found.
    QCOMPARE(jsonOf(noRig).value("lamps").toArray().size(), 0);
    QCOMPARE(none.send("GET", "/api/rig/picture").status, 404);

    // The length is given because the bytes contain a zero: taken as a C string, the picture would
    // end after 8 of its 10 bytes. A path that cuts at zero would fail the comparisons below.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\xff", 10);
    WebRig rig{R"({"lamps":[{"channel":5,"name":"roof"}],"picture":true})", picture, "image/png"};
    WebFixture open(false, rig);
    QVERIFY(open.started);
    const RawAnswer lamps = open.send("GET", "/api/rig");
    QCOMPARE(lamps.status, 200);
    QCOMPARE(jsonOf(lamps).value("lamps").toArray().first().toObject().value("name").toString(),
             QStringLiteral("roof"));
    const RawAnswer image = open.send("GET", "/api/rig/picture");
    QCOMPARE(image.status, 200);
    QCOMPARE(image.header("Content-Type"), QByteArray("image/png"));
    QCOMPARE(image.body, picture);
    // The token is valid, so the 405 shows that the rig cannot be written even when logged in.
    QCOMPARE(open.post("/api/rig", "{}", open.login()).status, 405);
    QCOMPARE(open.send("GET", "/api/rig", {"Sec-Fetch-Site: cross-site"}).status, 403);

    WebFixture guarded(true, rig);
    QVERIFY(guarded.started);
    // The first argument of this fixture is true, and now reading needs a token. The same request
    // was answered without one by the fixture above.
    QCOMPARE(guarded.send("GET", "/api/rig/picture").status, 401);
    const QByteArray token = guarded.login(kTestPassword);
    QCOMPARE(guarded.send("GET", "/api/rig/picture", {"X-Rivelta-Token: " + token}).body, picture);
}

void TstWebHttp::bodyOverTheLimitIsRefusedUnread()
{
    WebFixture web;
    QVERIFY(web.started);
    const QByteArray token = web.login();
    // The 15 bytes are the 13 of {"playlist":" and the 2 of "}. With a limit of 65536 bytes that
    // leaves 65521 letters, and the body is exactly as long as allowed.
    const QByteArray justFits = "{\"playlist\":\"" + QByteArray(kMaxBodyBytes - 15, 'a') + "\"}";
    QCOMPARE(justFits.size(), kMaxBodyBytes);
    QCOMPARE(web.post("/api/play", justFits, token).status, 400); // read, then refused: too long a name

    // A space after the object is still valid JSON, so the one extra byte changes nothing but the
    // size.
    const QByteArray tooLarge = justFits + ' ';
    const RawAnswer answer = web.post("/api/play", tooLarge, token);
    QCOMPARE(answer.status, 413);
    QCOMPARE(jsonOf(answer).value("error").toString(), QStringLiteral("the body is larger than 64 KiB"));

    // A huge body announced is refused from its length alone, at once,
    // not after reading (the library's own limit reads it all first).
    RawConnection connection(web.port());
    // 4000000000 bytes are announced and none follow, so a server that waited for them could not
    // answer in time. The number is also above 2147483647, so it does not fit a signed 32-bit
    // length.
    QVERIFY(connection.send("POST /api/play HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(web.port())
                            + "\r\nContent-Type: application/json\r\nX-Rivelta-Token: " + token
                            + "\r\nContent-Length: 4000000000\r\n\r\n"));
    const RawAnswer refused = RawConnection::parseHead(connection.read(std::chrono::seconds(3), "\r\n\r\n"));
    QCOMPARE(refused.status, 413);
    // Covers all three requests: neither the name that was too long nor the bodies that were too
    // large got as far as the player.
    QVERIFY(web.player.commands().isEmpty());
}

QTEST_GUILESS_MAIN(TstWebHttp)
#include "tst_web_http.moc"
