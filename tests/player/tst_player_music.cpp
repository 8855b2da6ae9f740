// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play with a song, end to end: the real program plays a click track
// from the pattern's music file on a PulseAudio null sink that the test
// starts itself, through the shipped BRX_Network to a receiver on
// 127.0.0.1. The sink's monitor is recorded, and every click heard after
// the first second is compared with the moment the matching step's sACN
// packet arrived. Also: a song that cannot be played is one line and exit
// status 2 before any lamp is lit, and SIGTERM ends song and lights together.
#include "click_track.h"
#include "loopback_receiver.h"
#include "monitor_recorder.h"
#include "null_sink_server.h"
#include "player_process.h"
#include "free_port.h"
#include "raw_http.h"
#include "wire_format.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QElapsedTimer>
#include <QtTest>

using namespace rivelta;
using namespace rivelta::audio::testing;
using namespace rivelta::web::test;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

const QByteArray kNetworkSettings = "version=1\nprotocol=sacn\ndelivery=unicast\nhost=127.0.0.1\nuniverse=1\n"
                                    "start=1\nvalues=levels\ninterface=\n"
                                    "cid=01234567-89ab-cdef-0123-456789abcdef\n";

// A step packet: when the lamps changed, on the monotonic clock.
struct LampChange
{
    ClockTime at;
    QByteArray levels;
};

ClockTime monotonicOf(std::chrono::system_clock::time_point wall)
{
    // The two clocks' difference, read now: it holds to microseconds over a test.
    const auto offset =
        std::chrono::steady_clock::now().time_since_epoch() - std::chrono::system_clock::now().time_since_epoch();
    return ClockTime(std::chrono::duration_cast<ClockDuration>(wall.time_since_epoch() + offset));
}

// A player that sends its sound to the test's server and its frames to 127.0.0.1.
void prepare(PlayerProcess &player, const NullSinkServer &server)
{
    QProcessEnvironment env = player.process().processEnvironment();
    for (const QString &entry : server.clientEnvironment())
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    player.process().setProcessEnvironment(env);
    QVERIFY(QDir().mkpath(player.configDir() + "/Rivelta"));
    player.writeFile("config/Rivelta/BRX_Network.conf", kNetworkSettings);
}

// The comparison starts after the first second, as the lamps' target has it
// (bench/music/README.md); the first click there has no lamp change of its
// own (step 1 lights the start row again).
constexpr milliseconds kSettle{1000};
constexpr milliseconds kClickEdge{50};

// The lamps' changes, as the receiver gets them until the player ends.
QList<LampChange> lampChangesUntilTheEnd(PlayerProcess &player, LoopbackReceiver &rx)
{
    QList<LampChange> changes;
    QByteArray last;
    for (bool done = false; !done;) {
        done = player.process().waitForFinished(1);
        while (const auto p = rx.receive(done ? 200 : 20)) {
            const QByteArray levels = wire::sacn(p->bytes).levels.left(2);
            if (levels != last)
                changes.append({monotonicOf(p->at), levels});
            last = levels;
        }
    }
    player.readOutput();
    return changes;
}

// Each click heard after the settling time against the lamp change nearest
// to it, in milliseconds; lastClick is where the last click lies in the song.
QList<double> lampErrors(const QList<LampChange> &changes, const MonitorRecorder &recorder, const ClickTrack &track,
                         milliseconds lastClick)
{
    const std::vector<int64_t> onsets = recorder.onsets(track.level / 3, milliseconds(100));
    if (onsets.size() < 11)
        qWarning("only %d clicks heard", int(onsets.size()));
    if (onsets.empty())
        return {};
    // The last click tells where the song began: the very first ones may be
    // lost while the sound server starts the stream.
    const ClockTime songStart = recorder.timeOfSample(double(onsets.back())) - lastClick;
    QList<double> errors;
    for (int64_t k : onsets) {
        const ClockTime heard = recorder.timeOfSample(double(k));
        // Clicks after the settling second only: the one on its edge is
        // placed here only as well as the recording's time base allows.
        if (heard <= songStart + kSettle + kClickEdge)
            continue;
        double best = 1e9;
        for (const LampChange &c : changes)
            if (std::abs(double((c.at - heard).count()) / 1e6) < std::abs(best))
                best = double((c.at - heard).count()) / 1e6;
        errors.append(best);
        qInfo("  click at %.3f s: %+.2f ms", double((heard - songStart).count()) / 1e9, best);
    }
    double worst = 0;
    double sum = 0;
    for (double e : errors) {
        worst = std::max(worst, std::abs(e));
        sum += std::abs(e);
    }
    qInfo("lamps vs clicks heard: %lld compared, mean |error| %.2f ms, worst %.2f ms", qlonglong(errors.size()),
          errors.isEmpty() ? 0.0 : sum / double(errors.size()), worst);
    return errors;
}

QJsonObject statusOf(quint16 port)
{
    return QJsonDocument::fromJson(rawRequest(port, httpRequest("GET", "/api/status", port)).body).object();
}

int post(quint16 port, const QByteArray &token, const QByteArray &path, const QByteArray &body)
{
    return rawRequest(
               port,
               httpRequest("POST", path, port, {"Content-Type: application/json", "X-Rivelta-Token: " + token}, body))
        .status;
}

double worstOf(const QList<double> &errors)
{
    double worst = 0;
    for (double e : errors)
        worst = std::max(worst, std::abs(e));
    return worst;
}

// The show the lamp tests play: clicks.wav has a click every 500 ms from
// 0.5 s for six seconds; show.LTP alternates its lamp, and its music file
// puts step 1 on the first click, a step a click. Returns the pattern's
// path, empty when the song could not be written.
const QByteArray kClickMusic = R"({"format": "rivelta-music", "version": 1, "audio": "clicks.wav",
                                   "offsetMs": 500, "stepLengthMs": 500})";

ClickTrack clickEveryHalfSecond()
{
    ClickTrack track;
    track.length = milliseconds(6000);
    track.firstClick = microseconds(500000);
    track.period = microseconds(500000);
    return track;
}

QString writeClickShow(PlayerProcess &player, const ClickTrack &track)
{
    if (!track.write(player.filePath("clicks.wav")))
        return {};
    player.writeFile("show.rvmusic", kClickMusic);
    return player.writePattern({"09", "00"}, "*Start=1\r\n*Stop=2\r\n*Speed=0\r\n");
}

} // namespace

class TestPlayerMusic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lampsChangeWithTheClicksHeard();
    void lampsFollowTheOutputsDelay_data();
    void lampsFollowTheOutputsDelay();
    void aShowFilesItemFollowsItsSong();
    void songThatCannotPlayLightsNothing();
    void sigtermEndsSongAndLightsTogether();
    void songEndEndsTheShowOrPlaysAgain_data();
    void songEndEndsTheShowOrPlaysAgain();
    void thePageFollowsTheSongStopsItAndPlaysItAgain();

private:
    NullSinkServer m_server;
};

void TestPlayerMusic::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.problem()));
}

void TestPlayerMusic::lampsChangeWithTheClicksHeard()
{
    PlayerProcess player;
    prepare(player, m_server);
    // Clicks every 500 ms from 0.5 s; step 1 on the first click, a step a click.
    const ClickTrack track = clickEveryHalfSecond();
    const QString show = writeClickShow(player, track);
    QVERIFY(!show.isEmpty());
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    MonitorRecorder recorder;
    QVERIFY(recorder.start(m_server, player.filePath("parec.log")));

    player.start({show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--audio-sink", "pulse", "-q"});
    const QList<LampChange> changes = lampChangesUntilTheEnd(player, rx);
    QCOMPARE(player.process().exitCode(), 0); // the song's end ended the show
    QCOMPARE(player.err(), QString());
    recorder.stop(m_server);

    // The last click is 5.5 s into the song.
    const QList<double> errors = lampErrors(changes, recorder, track, milliseconds(5500));
    QVERIFY2(errors.size() >= 8, qPrintable(QString::number(errors.size())));
    // Each change lands with its click, not a step (500 ms) off; how close it
    // lands is measured in bench/music, not under a test run's load.
    QVERIFY2(worstOf(errors) < 100.0, qPrintable(QString::number(worstOf(errors))));
}

// An output heard later than its device reports it (a transmitter): with
// its delay saved in the settings, or given on the command line, each lamp
// changes that much after its click reaches the sink.
void TestPlayerMusic::lampsFollowTheOutputsDelay_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");
    QTest::newRow("saved for the output")
        << QByteArray("[Software\\Rivelta\\AudioOutputDelays]\nalsa:int=900\npulse:int=250\n") << QStringList{}
        << "audio output pulse: delay 250 ms (the settings)";
    QTest::newRow("--output-delay over the saved one")
        << QByteArray("[Software\\Rivelta\\AudioOutputDelays]\npulse:int=900\n") << QStringList{"--output-delay", "250"}
        << "audio output pulse: delay 250 ms (--output-delay)";
}

void TestPlayerMusic::lampsFollowTheOutputsDelay()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    constexpr milliseconds kDelay{250};
    PlayerProcess player;
    prepare(player, m_server);
    player.writeFile("config/Rivelta/settings.conf", settings);
    const ClickTrack track = clickEveryHalfSecond();
    const QString show = writeClickShow(player, track);
    QVERIFY(!show.isEmpty());
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    MonitorRecorder recorder;
    QVERIFY(recorder.start(m_server, player.filePath("parec.log")));

    player.start(QStringList{show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--audio-sink", "pulse", "-v"}
                 + arguments);
    QList<LampChange> changes = lampChangesUntilTheEnd(player, rx);
    QCOMPARE(player.process().exitCode(), 0);
    recorder.stop(m_server);
    QVERIFY2(player.err().contains(told), qPrintable(player.err()));

    // Taken back by the delay, each change lands with its click.
    for (LampChange &c : changes)
        c.at -= kDelay;
    const QList<double> errors = lampErrors(changes, recorder, track, milliseconds(5500));
    QVERIFY2(errors.size() >= 8, qPrintable(QString::number(errors.size())));
    QVERIFY2(worstOf(errors) < 100.0, qPrintable(QString::number(worstOf(errors))));
    QFile file(player.filePath("show.rvmusic"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kClickMusic); // the show's own offset stays as it is
}

void TestPlayerMusic::aShowFilesItemFollowsItsSong()
{
    // The same pattern and music file as an item of a show file's playlist,
    // between two items without a song: its song plays from the item's
    // moment, and its lamps change with the clicks heard.
    PlayerProcess player;
    prepare(player, m_server);
    // The song ends in two seconds of silence: the item keeps the slot's
    // clock, so a song that was slow to open (a second and more under a
    // sanitizer's load) loses as much of its end, and no click may go there.
    ClickTrack track = clickEveryHalfSecond();
    track.length = milliseconds(8000);
    track.quietEnd = milliseconds(2000);
    const QString pattern = writeClickShow(player, track);
    QVERIFY(!pattern.isEmpty());
    QVERIFY(QFile::copy(pattern, player.filePath("plain.LTP"))); // without a music file
    player.writeFile("evening.rvshow", R"({"format":"rivelta-show","version":1,"playlists":[{"name":"P",
        "leadIn":[{"pattern":"plain.LTP","interval":50,"duration":"1s"}],
        "items":[{"pattern":"show.LTP"}],
        "leadOut":[{"pattern":"plain.LTP","interval":50,"duration":"1s"}]}]})");
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    MonitorRecorder recorder;
    QVERIFY(recorder.start(m_server, player.filePath("parec.log")));

    player.start({player.filePath("evening.rvshow"), "--playlist", "P", "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so",
                  "--audio-sink", "pulse", "-q"});
    const QList<LampChange> changes = lampChangesUntilTheEnd(player, rx);
    QCOMPARE(player.process().exitCode(), 0);
    recorder.stop(m_server);
    QVERIFY2(player.err().contains("item: items[0] show.LTP, 15 steps of 500 ms, with the song clicks.wav for 8.0"),
             qPrintable(player.err()));

    const QList<double> errors = lampErrors(changes, recorder, track, milliseconds(5500));
    QVERIFY2(errors.size() >= 8, qPrintable(QString::number(errors.size())));
    // Each change lands with its click, not a step (500 ms) off; how close it
    // lands is measured in bench/music, not under a test run's load.
    QVERIFY2(worstOf(errors) < 100.0, qPrintable(QString::number(worstOf(errors))));
}

void TestPlayerMusic::songThatCannotPlayLightsNothing()
{
    PlayerProcess player;
    prepare(player, m_server);
    const QString show = player.writePattern({"09"});
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    const QString missing = player.filePath("gone.ogg");
    QCOMPARE(player.run({show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--audio", missing}), 2);
    QCOMPARE(player.err(), QStringLiteral("rivelta-play: cannot play the song: no such song file: %1\n").arg(missing));
    QVERIFY(!rx.receive(300)); // the plugin was never loaded: no frame at all

    // Without the song the same show plays.
    player.start({show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--audio", missing, "--no-audio"});
    QVERIFY(player.process().waitForFinished(5000));
    QCOMPARE(player.process().exitCode(), 2); // --no-audio with --audio is refused as a contradiction
    player.start({show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--no-audio", "--for", "1s"});
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitCode(), 0);
    QVERIFY(rx.receive(1000));
}

void TestPlayerMusic::sigtermEndsSongAndLightsTogether()
{
    PlayerProcess player;
    prepare(player, m_server);
    ClickTrack track;
    track.length = milliseconds(60000);
    track.period = microseconds(100000);
    QVERIFY(track.write(player.filePath("clicks.wav")));
    const QString show = player.writePattern({"09", "00"}, "*Start=1\r\n*Stop=2\r\n*Speed=700\r\n");
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    MonitorRecorder recorder;
    QVERIFY(recorder.start(m_server, player.filePath("parec.log")));
    player.start({show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--audio", player.filePath("clicks.wav"),
                  "--audio-sink", "pulse", "-q"});
    // Lit by the song's steps for a while.
    int changes = 0;
    QByteArray last;
    while (changes < 6) {
        const auto p = rx.receive(10000);
        QVERIFY(p);
        const QByteArray levels = wire::sacn(p->bytes).levels.left(2);
        changes += levels != last;
        last = levels;
    }
    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitCode(), 0);
    QList<ReceivedPacket> rest;
    while (auto p = rx.receive(1200))
        rest.append(*p);
    QVERIFY(rest.size() >= 4);
    const ReceivedPacket &dark = rest[rest.size() - 4];
    QCOMPARE(wire::sacn(dark.bytes).levels, QByteArray(32, '\0'));
    recorder.stop(m_server);
    // The last click was heard before the lamps went dark (give or take the sink's block).
    const std::vector<int64_t> onsets = recorder.onsets(track.level / 3, milliseconds(50));
    QVERIFY(!onsets.empty());
    const ClockTime lastClick = recorder.timeOfSample(double(onsets.back()));
    QVERIFY2(lastClick < monotonicOf(dark.at) + milliseconds(20),
             qPrintable(QString::number(double((lastClick - monotonicOf(dark.at)).count()) / 1e6)));
}

void TestPlayerMusic::songEndEndsTheShowOrPlaysAgain_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("minChanges"); // lamp changes: 100 ms steps of a 1 s song
    QTest::newRow("the end ends the show") << QStringList{} << 8;
    // More changes than one pass of the song can give: it played again. The
    // show runs long enough for that on a loaded machine, where a new
    // stream may stall a while on the null sink.
    QTest::newRow("the song plays again") << QStringList{"--audio-end", "loop", "--for", "8s"} << 14;
}

void TestPlayerMusic::songEndEndsTheShowOrPlaysAgain()
{
    QFETCH(QStringList, options);
    QFETCH(int, minChanges);
    PlayerProcess player;
    prepare(player, m_server);
    ClickTrack track;
    track.length = milliseconds(1000);
    QVERIFY(track.write(player.filePath("short.wav")));
    const QString show = player.writePattern({"09", "00"}, "*Start=1\r\n*Stop=2\r\n*Speed=700\r\n");
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    QElapsedTimer timer;
    timer.start();
    player.start(QStringList{show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--audio",
                             player.filePath("short.wav"), "--audio-sink", "pulse", "-q"}
                 + options);
    int changes = 0;
    QByteArray last;
    bool done = false;
    while (!done && timer.elapsed() < 30000) {
        done = player.process().waitForFinished(1);
        while (const auto p = rx.receive(done ? 200 : 20)) {
            const QByteArray levels = wire::sacn(p->bytes).levels.left(2);
            changes += levels != last;
            last = levels;
        }
    }
    QVERIFY2(done, "the show went on after its song");
    player.readOutput();
    QCOMPARE(player.process().exitCode(), 0);
    QCOMPARE(player.err(), QString());
    // 101 ms steps: about ten changes a pass of the song, and the dark one.
    // A song that stalls after its first tenth of a second (a null sink that
    // took a new stream's sound only at its next 2 s block) fits one pass.
    QVERIFY2(changes >= minChanges, qPrintable(QString::number(changes)));
    if (!options.isEmpty())
        QVERIFY2(timer.elapsed() >= 8000,
                 qPrintable(QString::number(timer.elapsed()))); // the limit, not the song, ended it
}

// A pattern with a song and --web: the page sees the show play and where the
// song is; a stop from the page stops lights and song together (the player
// stays); the pattern played again starts both from their beginning.
void TestPlayerMusic::thePageFollowsTheSongStopsItAndPlaysItAgain()
{
    PlayerProcess player;
    prepare(player, m_server);
    ClickTrack track;
    track.length = milliseconds(20000);
    QVERIFY(track.write(player.filePath("long.wav")));
    const QString show = player.writePattern({"09", "00"}, "*Start=1\r\n*Stop=2\r\n*Speed=700\r\n");
    const quint16 port = freePort();
    player.start({show, "-p", testPlugin("BRX_Recorder"), "--audio", player.filePath("long.wav"), "--audio-sink",
                  "pulse", "--web", QStringLiteral("127.0.0.1:%1").arg(port)});
    QTRY_VERIFY_WITH_TIMEOUT((player.readOutput(), player.err().contains("web page on http://127.0.0.1:")), 20000);

    // Playing, and the song moves on.
    QJsonObject status;
    QTRY_VERIFY_WITH_TIMEOUT((status = statusOf(port), status.value("songPosition").toDouble() >= 3.0), 30000);
    QVERIFY2(status.value("state").toString() == "playing", qPrintable(QJsonDocument(status).toJson()));
    QCOMPARE(status.value("song").toString(), QStringLiteral("long.wav"));
    QVERIFY2(qAbs(status.value("songLength").toDouble() - 20.0) < 0.2, qPrintable(QJsonDocument(status).toJson()));
    const int firstRow = status.value("row").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(statusOf(port).value("row").toInt() != firstRow, 10000);

    const QByteArray token =
        QJsonDocument::fromJson(
            rawRequest(port, httpRequest("POST", "/api/login", port, {"Content-Type: application/json"}, "{}")).body)
            .object()
            .value("token")
            .toString()
            .toLatin1();
    QVERIFY(!token.isEmpty());
    QCOMPARE(post(port, token, "/api/stop", R"({"mode":"hard"})"), 200);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(port).value("state").toString(), QStringLiteral("stopped"), 10000);
    // The song stands where it stopped.
    const double stoppedAt = statusOf(port).value("songPosition").toDouble();
    QTest::qWait(700);
    status = statusOf(port);
    QVERIFY2(qAbs(status.value("songPosition").toDouble() - stoppedAt) <= 0.1,
             qPrintable(QJsonDocument(status).toJson()));
    QVERIFY(player.process().state() == QProcess::Running);

    // Played again: from the song's beginning, moving.
    QCOMPARE(post(port, token, "/api/play", R"({"pattern":"show.LTP"})"), 200);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf(port).value("state").toString(), QStringLiteral("playing"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        (status = statusOf(port),
         status.value("songPosition").toDouble() < stoppedAt && status.value("songPosition").toDouble() > 0),
        10000);

    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(20000));
    player.readOutput();
    QCOMPARE(player.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestPlayerMusic)
#include "tst_player_music.moc"
