// SPDX-License-Identifier: GPL-3.0-or-later
// Logging in through real HTTP on 127.0.0.1 to a player that needs its
// password (as on an address other than loopback): what needs a token,
// wrong passwords, the throttle, expiry, and that no secret comes back.
#include "web_fixture.h"

#include <QTest>

using namespace rivelta::web;
using namespace rivelta::web::test;

// Runs the login rules against a live server: each test function builds its own WebFixture, whose
// argument says whether a password is needed, and checks the status, headers and JSON of raw HTTP
// answers. A test gets a token from web.login() or a POST to /api/login and hands it back in the
// X-Rivelta-Token header. The server reads its time from web.now, so throttle and expiry are
// tested by moving that value, without sleeping. As no fixture is shared, wrong tries and sessions
// never carry over to another test or data row.
class TstWebLogin : public QObject
{
    Q_OBJECT

private slots:
    void withoutPasswordLoginGivesAToken();
    void readingNeedsATokenWhenThePasswordIsNeeded();
    void loginAnswers_data();
    void loginAnswers();
    void fiveWrongPasswordsAMinuteMakeTheAddressWait();
    void tokensExpire();
    void noSecretInAnyAnswer();
};

void TstWebLogin::withoutPasswordLoginGivesAToken()
{
    WebFixture web(false);
    QVERIFY(web.started);
    const RawAnswer answer = web.post("/api/login", "{}", {});
    QCOMPARE(answer.status, 200);
    const QJsonObject body = jsonOf(answer);
    // The default of true makes a missing or non-boolean key fail here instead of passing as
    // false.
    QCOMPARE(body.value("passwordNeeded").toBool(true), false);
    // 256 bits at 6 bits a character take 42.67, so 43 characters once the padding is left off.
    QCOMPARE(body.value("token").toString().size(), 43); // 32 bytes in base64url
    QVERIFY(body.value("expiresIn").toInt() > 0);
    // Two sessions, two tokens.
    QVERIFY(web.login() != body.value("token").toString().toLatin1());
}

void TstWebLogin::readingNeedsATokenWhenThePasswordIsNeeded()
{
    WebFixture web(true);
    QVERIFY(web.started);
    // No token gives 401, a token the server does not know gives 403.
    QCOMPARE(web.send("GET", "/api/status").status, 401);
    QCOMPARE(web.send("GET", "/api/events").status, 401);
    QCOMPARE(web.send("GET", "/api/status", {"X-Rivelta-Token: not-a-token"}).status, 403);
    // The page itself is no secret: it asks for the password.
    QCOMPARE(web.send("GET", "/").status, 200);

    const QByteArray token = web.login(kTestPassword);
    // login() returns an empty array when the answer holds no token, so a refused login stops the
    // test here.
    QVERIFY(!token.isEmpty());
    const RawAnswer status = web.send("GET", "/api/status", {"X-Rivelta-Token: " + token});
    QCOMPARE(status.status, 200);
    QCOMPARE(jsonOf(status).value("state").toString(), QStringLiteral("playing"));
    QCOMPARE(web.post("/api/stop", R"({"mode":"hard"})", token).status, 200);
}

void TstWebLogin::loginAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // Spells out kTestPassword: the two must change together.
    QTest::newRow("right password") << QByteArray(R"({"password":"correct horse battery staple"})") << 200 << QString();
    // One character short here and one too many in the next row: neither a prefix nor an extension
    // may match.
    QTest::newRow("wrong password") << QByteArray(R"({"password":"correct horse battery stapl"})") << 403
                                    << "wrong password";
    QTest::newRow("longer password") << QByteArray(R"({"password":"correct horse battery staple "})") << 403
                                     << "wrong password";
    // A missing key, an empty text and an empty body all count as no password given: 401, not the
    // 403 of a wrong one.
    QTest::newRow("no password") << QByteArray("{}") << 401 << "this player needs its web password";
    QTest::newRow("empty password") << QByteArray(R"({"password":""})") << 401 << "this player needs its web password";
    QTest::newRow("no body") << QByteArray() << 401 << "this player needs its web password";
    QTest::newRow("password as a number")
        << QByteArray(R"({"password":12})") << 400 << "\"password\" must be a text of at most 1024 characters";
    // "x" would be a wrong password too, so the 400 shows that the keys are checked before the
    // password.
    QTest::newRow("unknown key") << QByteArray(R"({"password":"x","user":"admin"})") << 400 << "unknown key \"user\"";
    QTest::newRow("no JSON") << QByteArray("password=x") << 400 << "the body is no valid JSON: illegal value at byte 1";
}

void TstWebLogin::loginAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    WebFixture web(true);
    QVERIFY(web.started);
    const RawAnswer answer = web.post("/api/login", body, {});
    QCOMPARE(answer.status, status);
    if (status == 200)
        QCOMPARE(jsonOf(answer).value("passwordNeeded").toBool(), true);
    else
        QCOMPARE(jsonOf(answer).value("error").toString(), error);
}

void TstWebLogin::fiveWrongPasswordsAMinuteMakeTheAddressWait()
{
    WebFixture web(true);
    QVERIFY(web.started);
    const QByteArray wrong = R"({"password":"guess"})";
    const QByteArray right = R"({"password":"correct horse battery staple"})";
    // The tries fall at 0, 10, 20, 30 and 40 s. The last pass also moves the time on, to 50 s,
    // which is why 10 s are taken back below. The wait is then 60 - 40 = 20 s.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(web.post("/api/login", wrong, {}).status, 403);
        web.now += std::chrono::seconds(10);
    }
    // 40 s after the first: even the right password waits 20 s more.
    web.now -= std::chrono::seconds(10);
    const RawAnswer refused = web.post("/api/login", right, {});
    QCOMPARE(refused.status, 429);
    QCOMPARE(refused.header("Retry-After"), QByteArray("20"));
    QCOMPARE(jsonOf(refused).value("error").toString(), QStringLiteral("too many wrong passwords: try again in 20 s"));

    // Now at 60 s, when the first wrong try is exactly a minute old: the wait ends on that second,
    // not after it.
    web.now += std::chrono::seconds(20);
    QCOMPARE(web.post("/api/login", right, {}).status, 200);
    // A success clears the count.
    QCOMPARE(web.post("/api/login", wrong, {}).status, 403);
    // Had the count stayed, the wrong tries at 10, 20, 30 and 40 s and the one just made would be
    // five within a minute, and this login would get 429.
    QCOMPARE(web.post("/api/login", right, {}).status, 200);
}

void TstWebLogin::tokensExpire()
{
    WebFixture web(true);
    QVERIFY(web.started);
    const QByteArray token = web.login(kTestPassword);
    // One second before the end the token still works. At exactly kSessionLifetime after the login
    // it is refused, so using it in between has not prolonged it.
    web.now += kSessionLifetime - std::chrono::seconds(1);
    QCOMPARE(web.post("/api/blackout", "{}", token).status, 200);
    web.now += std::chrono::seconds(1);
    const RawAnswer expired = web.post("/api/blackout", "{}", token);
    QCOMPARE(expired.status, 403);
    QVERIFY(expired.body.contains("log in again"));
}

void TstWebLogin::noSecretInAnyAnswer()
{
    WebFixture web(true);
    QVERIFY(web.started);
    const QByteArray token = web.login(kTestPassword);
    // The first answer rightly carries a new token of its own. It passes because the loop looks
    // for the token of the earlier login.
    QList<RawAnswer> answers{
        web.post("/api/login", R"({"password":"correct horse battery staple"})", {}),
        web.post("/api/login", R"({"password":"correct horse"})", {}),
        web.send("GET", "/api/status", {"X-Rivelta-Token: " + token}),
        web.post("/api/stop", R"({"mode":"sideways"})", token),
        web.send("GET", "/"),
        web.send("GET", "/page.js"),
    };
    for (const RawAnswer &answer : answers) {
        // An empty body would pass all the checks for absent text, so first make sure that an
        // answer came.
        QVERIFY(answer.status > 0);
        // Both the right and the wrong password sent above begin with these words, so one search
        // finds either being echoed.
        QVERIFY(!answer.body.contains("correct horse"));
        QVERIFY(!answer.body.contains("pbkdf2"));
        QVERIFY(!answer.body.contains(token));
        for (const auto &[name, value] : answer.headers)
            QVERIFY(!value.contains(token) && !value.contains("correct horse"));
    }
}

// Needs no display: a QCoreApplication is enough for the server's sockets and event loop.
QTEST_GUILESS_MAIN(TstWebLogin)
#include "tst_web_login.moc"
