// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play --web and --set-web-password, the real program in a process
// of its own: the password stored only as a hash, an address other than
// loopback refused without it, and on 127.0.0.1 the page's API sees the
// show and stops it.
#include "player_process.h"
#include "free_port.h"
#include "raw_http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace rivelta::web::test;

namespace {

// A file that cannot be opened, or was never written, reads as empty, so a contains() check on it
// is false rather than an error. Tests that need the file to exist must look for something in it.
QByteArray settingsFile(PlayerProcess &player)
{
    QFile file(player.configDir() + "/Rivelta/settings.conf");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A body that is not a JSON object becomes an empty object, whose members read as empty strings.
// The polling loops below can therefore call this on an answer that is not ready and simply try
// again.
QJsonObject jsonOf(const RawAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).object();
}

// The token must come from an earlier POST to /api/login. The whole answer is returned so that
// callers can check refusals such as 404 as well as successes.
RawAnswer command(quint16 port, const QByteArray &token, const QByteArray &path, const QByteArray &body)
{
    return rawRequest(
        port, httpRequest("POST", path, port, {"Content-Type: application/json", "X-Rivelta-Token: " + token}, body));
}

} // namespace

// Each test function starts its own PlayerProcess and ends it itself, so the functions share no
// state and can run in any order or alone.
class TestPlayerWeb : public QObject
{
    Q_OBJECT
private slots:
    void setWebPasswordStoresOnlyAHash();
    // Qt Test pairs this with the function of the same name without _data, which then runs once
    // for each row.
    void setWebPasswordRefuses_data();
    void setWebPasswordRefuses();
    void anotherAddressWithoutPasswordIsRefused();
    void thePageSeesTheShowAndStopsIt();
    void aShowFilesPageRunsItsSchedule();
    void theShowFilesRigIsOnThePageAndADamagedOneStopsThePlayer();
};

void TestPlayerWeb::setWebPasswordStoresOnlyAHash()
{
    PlayerProcess player;
    player.start({"--set-web-password"});
    player.process().write("lamps on the roof\n");
    // The channel closes once the written bytes have gone out, and the program then sees the end
    // of its input.
    player.process().closeWriteChannel();
    QVERIFY(player.process().waitForFinished(20000));
    player.readOutput();
    QCOMPARE(player.process().exitCode(), 0);
    // Read only after the process has exited, so the file is as the program left it.
    const QByteArray settings = settingsFile(player);
    QVERIFY2(settings.contains("WebPasswordHash"), settings.constData());
    QVERIFY(settings.contains("pbkdf2-sha256$600000$"));
    // Searched without the line end that was typed, so the password is found even if the program
    // trimmed its input before storing it.
    QVERIFY(!settings.contains("lamps on the roof"));
    QVERIFY(!player.err().contains("lamps on the roof") && !player.out().contains("lamps on the roof"));
    // The hash belongs in the settings file alone, so it must not be shown on the error stream
    // either.
    QVERIFY(!player.err().contains("pbkdf2"));
}

// The first row has five characters before its line end, under the minimum of eight. The second
// closes the input without a single byte, which has a message of its own.
void TestPlayerWeb::setWebPasswordRefuses_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("too short") << QByteArray("short\n") << "at least 8 characters";
    QTest::newRow("nothing") << QByteArray() << "no web password on standard input";
}

void TestPlayerWeb::setWebPasswordRefuses()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    PlayerProcess player;
    player.start({"--set-web-password"});
    player.process().write(input);
    player.process().closeWriteChannel();
    QVERIFY(player.process().waitForFinished(20000));
    player.readOutput();
    QCOMPARE(player.process().exitCode(), 2);
    QVERIFY2(player.err().contains(message), qPrintable(player.err()));
    // This also holds when no settings file was made at all, since settingsFile() then returns
    // nothing.
    QVERIFY(!settingsFile(player).contains("WebPasswordHash"));
}

void TestPlayerWeb::anotherAddressWithoutPasswordIsRefused()
{
    PlayerProcess player;
    const QString show = player.writePattern({"1", "01"});
    // An address of no machine here: were the refusal missing, nothing could listen on it.
    QCOMPARE(player.run({show, "-p", testPlugin("BRX_Recorder"), "--web", "192.0.2.1:8080"}), 2);
    // The refusal must give both the reason and, in the next check, the command that puts it
    // right.
    QVERIFY2(player.err().contains("needs a password"), qPrintable(player.err()));
    QVERIFY(player.err().contains("rivelta-play --set-web-password"));
    QVERIFY(player.log().isEmpty()); // nothing played
}

void TestPlayerWeb::thePageSeesTheShowAndStopsIt()
{
    PlayerProcess player;
    const QString show = player.writePattern({"1", "01", "001"});
    const quint16 port = freePort();
    player.start({show, "-p", testPlugin("BRX_Recorder"), "--interval", "20", "--web",
                  QStringLiteral("127.0.0.1:%1").arg(port)});
    // The output is read anew on each try, because err() is searched only for what has been
    // collected. Requests start after this line has appeared, when the port is known to the page.
    QTRY_VERIFY_WITH_TIMEOUT((player.readOutput(), player.err().contains("web page on http://127.0.0.1:")), 20000);

    QJsonObject status;
    // The assignment inside the condition keeps the last answer, so the checks below look at the
    // same status that said "playing" and not at a later one.
    QTRY_VERIFY_WITH_TIMEOUT((status = jsonOf(rawRequest(port, httpRequest("GET", "/api/status", port))),
                              status.value("state").toString() == "playing"),
                             10000);
    QCOMPARE(status.value("pattern").toString(), QStringLiteral("show.LTP"));
    QCOMPARE(status.value("plugins").toArray().first().toObject().value("state").toString(), QStringLiteral("loaded"));

    // The body is empty of any password, and the login still has to hand out a token on loopback.
    const RawAnswer login =
        rawRequest(port, httpRequest("POST", "/api/login", port, {"Content-Type: application/json"}, "{}"));
    const QByteArray token = jsonOf(login).value("token").toString().toLatin1();
    // Checked here so that a failed login shows up as such and not as a refused stop further down.
    QVERIFY(!token.isEmpty());
    const RawAnswer stop =
        rawRequest(port,
                   httpRequest("POST", "/api/stop", port,
                               {"Content-Type: application/json", "X-Rivelta-Token: " + token}, R"({"mode":"hard"})"));
    QCOMPARE(stop.status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(
        jsonOf(rawRequest(port, httpRequest("GET", "/api/status", port))).value("state").toString(),
        QStringLiteral("stopped"), 10000);
    // The player stays, dark, until it is told to end.
    QVERIFY(player.process().state() == QProcess::Running);
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(20000));
    QCOMPARE(player.process().exitCode(), 0);
}

// A show file whose one entry plays in six hours: the page shows it waiting,
// plays a playlist of it now, stops it, and turns the entry off in the file.
void TestPlayerWeb::aShowFilesPageRunsItsSchedule()
{
    PlayerProcess player;
    player.writePattern({"1", "01", "001"});
    // QTime wraps at midnight, so 20:30 gives 02:30. Writing only HH:mm drops the seconds: at
    // 14:07:42 the entry runs from 20:07 to 20:08, still hours away from the test.
    const QTime later = QTime::currentTime().addSecs(6 * 3600);
    const QString show = player.writeFile("evening.rvshow",
                                          QStringLiteral(R"({"format":"rivelta-show","version":1,
        "playlists":[{"name":"Evening","items":[{"pattern":"show.LTP","interval":20}],"loop":true}],
        "schedule":[{"playlist":"Evening","start":"%1","end":"%2"}]})")
                                              .arg(later.toString("HH:mm"), later.addSecs(60).toString("HH:mm"))
                                              .toUtf8());
    const quint16 port = freePort();
    player.start({show, "-p", testPlugin("BRX_Recorder"), "--web", QStringLiteral("127.0.0.1:%1").arg(port)});
    QTRY_VERIFY_WITH_TIMEOUT((player.readOutput(), player.err().contains("web page on http://127.0.0.1:")), 20000);
    // Each call sends a new request, so a polling macro that calls it sees the state move on.
    auto status = [&] { return jsonOf(rawRequest(port, httpRequest("GET", "/api/status", port))); };

    QJsonObject now;
    QTRY_VERIFY_WITH_TIMEOUT((now = status(), now.value("state").toString() == "waiting"), 10000);
    QCOMPARE(now.value("next").toObject().value("playlist").toString(), QStringLiteral("Evening"));
    QCOMPARE(now.value("playlists").toArray(), QJsonArray{"Evening"});
    QCOMPARE(now.value("schedule").toArray().size(), 1);

    const QByteArray token =
        jsonOf(rawRequest(port, httpRequest("POST", "/api/login", port, {"Content-Type: application/json"}, "{}")))
            .value("token")
            .toString()
            .toLatin1();
    // A name the show does not have is answered with 404, and the playlist it does have can still
    // be started straight after.
    QCOMPARE(command(port, token, "/api/play", R"({"playlist":"Night"})").status, 404);
    QCOMPARE(command(port, token, "/api/play", R"({"playlist":"Evening"})").status, 200);
    QTRY_VERIFY_WITH_TIMEOUT((now = status(), now.value("state").toString() == "playing"), 10000);
    QCOMPARE(now.value("playlist").toString(), QStringLiteral("Evening"));
    QCOMPARE(now.value("pattern").toString(), QStringLiteral("show.LTP"));
    QCOMPARE(command(port, token, "/api/stop", R"({"mode":"hard"})").status, 200);
    // The state goes back to "waiting", not "stopped" as with a lone pattern, because the schedule
    // entry is still to come.
    QTRY_COMPARE_WITH_TIMEOUT(status().value("state").toString(), QStringLiteral("waiting"), 10000);

    QCOMPARE(command(port, token, "/api/schedule", R"({"index":0,"enabled":false})").status, 200);
    // The show file itself is read back, since the change has to be in the file and not only in
    // the running player.
    QFile file(show);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The text is matched with the space after the colon, so the check depends on the file being
    // written in indented form, not compact.
    QVERIFY2(file.readAll().contains("\"enabled\": false"), "the entry is not off in the file");
    // Nothing more is scheduled: the page says so.
    QTRY_COMPARE_WITH_TIMEOUT(status().value("state").toString(), QStringLiteral("stopped"), 10000);
    // True only for a JSON null. A missing member is undefined, which isNull() does not accept, so
    // "next" has to be present.
    QVERIFY(status().value("next").isNull());
    // The schedule has one entry, index 0, so index 5 must be answered as not found.
    QCOMPARE(command(port, token, "/api/schedule", R"({"index":5,"enabled":true})").status, 404);

    QVERIFY(player.process().state() == QProcess::Running);
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(20000));
    QCOMPARE(player.process().exitCode(), 0);
    player.readOutput();
    QVERIFY2(player.err().contains("start: \"Evening\" now, from the web page"), qPrintable(player.err()));
}

// The rig a show file names is what the page draws; a rig that cannot be
// read stops the player before anything plays, with the file's message.
void TestPlayerWeb::theShowFilesRigIsOnThePageAndADamagedOneStopsThePlayer()
{
    // Both halves of the test use this same show text, so the rig file beside it is the only thing
    // that differs between them.
    const QByteArray showText = R"({"format":"rivelta-show","version":1,"rig":"house.rvrig",
        "playlists":[{"name":"P","items":[{"pattern":"show.LTP","interval":20}]}],"schedule":[]})";
    {
        // The block ends this player's life before the damaged one is started.
        PlayerProcess player;
        player.writePattern({"1", "01"});
        player.writeFile("house.rvrig", R"({"format":"rivelta-rig","version":1,
            "lamps":[{"channel":2,"name":"roof","x":0.5,"y":0.5}]})");
        const QString show = player.writeFile("evening.rvshow", showText);
        const quint16 port = freePort();
        player.start({show, "-p", testPlugin("BRX_Recorder"), "--web", QStringLiteral("127.0.0.1:%1").arg(port)});
        QTRY_VERIFY_WITH_TIMEOUT((player.readOutput(), player.err().contains("web page on http://127.0.0.1:")), 20000);
        const QJsonObject rig = jsonOf(rawRequest(port, httpRequest("GET", "/api/rig", port)));
        QCOMPARE(rig.value("lamps").toArray().first().toObject().value("name").toString(), QStringLiteral("roof"));
        // The rig file names no picture, and the page is told so with a plain false.
        QCOMPARE(rig.value("picture").toBool(), false);
        player.signal(SIGTERM);
        QVERIFY(player.process().waitForFinished(20000));
        QCOMPARE(player.process().exitCode(), 0);
    }
    PlayerProcess damaged;
    damaged.writePattern({"1", "01"});
    damaged.writeFile("house.rvrig", R"({"format":"rivelta-rig","version":1,"lamps":[{"channel":40}]})");
    const QString show = damaged.writeFile("evening.rvshow", showText);
    QCOMPARE(
        damaged.run({show, "-p", testPlugin("BRX_Recorder"), "--web", QStringLiteral("127.0.0.1:%1").arg(freePort())}),
        2);
    // The message must give the path inside the rig file, down to the member at fault.
    QVERIFY2(damaged.err().contains("lamps[0].channel"), qPrintable(damaged.err()));
    // Only datain calls are ruled out. Unlike the refused address above, the log need not be
    // empty, so the plugin may have been loaded by then.
    QVERIFY2(!damaged.log().contains("datain"), qPrintable(damaged.log().join('\n'))); // nothing lit
}

QTEST_GUILESS_MAIN(TestPlayerWeb)
#include "tst_player_web.moc"
