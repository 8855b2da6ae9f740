// SPDX-License-Identifier: GPL-3.0-or-later
// The song player on a PulseAudio null sink that the test starts itself:
// what it refuses to open and in which words, every format users bring,
// play, pause, seek and the end, and its events.
#include "click_track.h"
#include "monitor_recorder.h"
#include "monotonic_clock.h"
#include "null_sink_server.h"
#include "song_files.h"
#include "song_player.h"

#include "gst_setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace rivelta;
using namespace rivelta::audio;
using namespace rivelta::audio::testing;
using std::chrono::milliseconds;

namespace {

double ms(ClockDuration d)
{
    return double(d.count()) / 1e6;
}

// The events a player reported, from its own thread.
struct EventLog
{
    void add(SongPlayer::Event e, const QString &message)
    {
        std::lock_guard lock(mutex);
        events.append(e);
        messages.append(message);
    }
    bool has(SongPlayer::Event e) const
    {
        std::lock_guard lock(mutex);
        return events.contains(e);
    }
    mutable std::mutex mutex;
    QList<SongPlayer::Event> events;
    QStringList messages;
};

const AudioOutput kPulse{AudioOutput::Kind::Pulse, {}};

} // namespace

class TestSongPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusesWhatCannotPlay_data();
    void refusesWhatCannotPlay();
    void refusesAMissingDevice_data();
    void refusesAMissingDevice();
    void playsEveryFormat_data();
    void playsEveryFormat();
    void positionIsEmptyUntilItPlays();
    void soundStartsAtPlayHoweverLongItWaited_data();
    void soundStartsAtPlayHoweverLongItWaited();
    void pauseStandsStillAndResumes();
    void seekMovesThePositionAndTellsIt();
    void endIsReported();
    void waitUntilReturnsWhenTheSongGetsThere();

private:
    NullSinkServer m_server;
    QTemporaryDir m_dir;
    QString m_click;
};

void TestSongPlayer::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.problem()));
    m_server.useForThisProcess();
    QCOMPARE(setUpGStreamer(), QString());
    m_click = m_dir.filePath(QStringLiteral("click.wav"));
    ClickTrack track;
    track.length = milliseconds(2000);
    QVERIFY(track.write(m_click));
}

void TestSongPlayer::refusesWhatCannotPlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents"); // "-": none, "/": a folder
    QTest::addColumn<QString>("message");     // %1: the path
    QTest::newRow("missing") << "gone.mp3" << QByteArray("-") << "no such song file: %1";
    QTest::newRow("a folder") << "songs" << QByteArray("/") << "the song %1 is not a file";
    QTest::newRow("text") << "notes.txt" << QByteArray("these are no sounds\nat all\n")
                          << "notes.txt is not a sound file this program can play";
    QTest::newRow("empty") << "empty.ogg" << QByteArray() << "empty.ogg is not a sound file this program can play";
    QTest::newRow("noise") << "noise.mp3" << QByteArray(3000, '\x07')
                           << "noise.mp3 is not a sound file this program can play";
}

void TestSongPlayer::refusesWhatCannotPlay()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(name);
    if (contents == "/") {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    } else if (contents != "-") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    SongPlayer player;
    message.replace(QLatin1String("%1"), path);
    QCOMPARE(player.open(path, kPulse), message);
    QCOMPARE(player.state(), SongPlayer::State::Closed);
    QCOMPARE(songProblem(path, kPulse), message);
}

void TestSongPlayer::refusesAMissingDevice_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("server");
    QTest::newRow("no sound server") << "pulse"
                                     << "unix:/nonexistent/rivelta/native";
    QTest::newRow("no such ALSA device") << "alsa:rivelta_no_such_device"
                                         << "";
}

void TestSongPlayer::refusesAMissingDevice()
{
    QFETCH(QString, output);
    QFETCH(QString, server);
    const QByteArray saved = qgetenv("PULSE_SERVER");
    if (!server.isEmpty())
        qputenv("PULSE_SERVER", server.toUtf8());
    const QString problem = songProblem(m_click, *parseAudioOutput(output));
    qputenv("PULSE_SERVER", saved);
    QVERIFY2(problem.startsWith(QStringLiteral("no audio device for output \"%1\": ").arg(output)),
             qPrintable(problem));
    QVERIFY2(!problem.contains(u'\n'), qPrintable(problem));
}

void TestSongPlayer::playsEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoder");
    QTest::newRow("wav") << "tone.wav"
                         << "wavenc";
    QTest::newRow("ogg vorbis") << "tone.ogg"
                                << "vorbisenc ! oggmux";
    QTest::newRow("opus") << "tone.opus"
                          << "opusenc ! oggmux";
    QTest::newRow("flac") << "tone.flac"
                          << "flacenc";
    QTest::newRow("mp3") << "tone.mp3"
                         << "lamemp3enc ! id3v2mux";
    QTest::newRow("m4a (aac)") << "tone.m4a"
                               << "avenc_aac ! mp4mux";
}

void TestSongPlayer::playsEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(QString, encoder);
    const QString path = m_dir.filePath(name);
    QCOMPARE(encodeTone(path, encoder), QString());
    SongPlayer player;
    QCOMPARE(player.open(path, kPulse), QString());
    QCOMPARE(player.state(), SongPlayer::State::Ready);
    // An MP3 without a header of frame counts tells its length only later.
    if (player.duration())
        QVERIFY2(std::abs(ms(*player.duration()) - 1000) < 80, qPrintable(QString::number(ms(*player.duration()))));
    player.play();
    QTRY_VERIFY(player.clock().now() > ClockTime(milliseconds(150)));
}

void TestSongPlayer::positionIsEmptyUntilItPlays()
{
    SongPlayer player;
    QCOMPARE(player.open(m_click, kPulse), QString());
    QVERIFY(!player.devicePosition());
    QCOMPARE(player.clock().now(), kNoSongPosition);
    player.play();
    QTRY_VERIFY(player.devicePosition());
    QVERIFY(player.clock().now() >= ClockTime{});
}

void TestSongPlayer::soundStartsAtPlayHoweverLongItWaited_data()
{
    QTest::addColumn<int>("fromMs");
    QTest::newRow("from the start") << 0;
    QTest::newRow("from a place chosen before") << 1000;
}

// The editor opens a song long before Play: the sound must start at Play,
// not as long after it as the song waited (it did, and the lights with it,
// since the position told the truth). The first click heard is compared
// with the wait itself, not with a bound on how fast the sound starts.
void TestSongPlayer::soundStartsAtPlayHoweverLongItWaited()
{
    QFETCH(int, fromMs);
    MonitorRecorder recorder;
    QVERIFY(recorder.start(m_server, m_dir.filePath(QStringLiteral("parec-wait.log"))));
    QTRY_VERIFY(!recorder.samples().empty()); // the sink plays silence from the start
    SongPlayer player;
    MonotonicClock mono;
    const ClockTime opened = mono.now();
    QCOMPARE(player.open(m_click, kPulse), QString());
    if (fromMs > 0)
        player.seek(milliseconds(fromMs));
    std::this_thread::sleep_for(milliseconds(2000)); // the wait is what is tested
    const ClockTime played = mono.now();
    player.play();
    QTRY_VERIFY(player.clock().now() > ClockTime(milliseconds(fromMs + 600)));
    recorder.stop(m_server);
    const std::vector<int64_t> onsets = recorder.onsets(ClickTrack{}.level / 3, milliseconds(100));
    QVERIFY(!onsets.empty());
    const ClockTime firstHeard = recorder.timeOfSample(double(onsets.front()));
    QVERIFY2(firstHeard > played, qPrintable(QString::number(ms(played - firstHeard))));
    // Late by the wait (the fault) or not late (its share is a margin for load).
    QVERIFY2(firstHeard - played < (played - opened) / 2,
             qPrintable(QStringLiteral("first click %1 ms after play, %2 ms after open")
                            .arg(ms(firstHeard - played))
                            .arg(ms(firstHeard - opened))));
}

void TestSongPlayer::pauseStandsStillAndResumes()
{
    SongPlayer player;
    EventLog log;
    QCOMPARE(player.open(m_click, kPulse), QString());
    player.setListener([&](SongPlayer::Event e, const QString &m) { log.add(e, m); });
    player.play();
    QTRY_VERIFY(player.clock().now() > ClockTime(milliseconds(300)));
    player.pause();
    QTRY_VERIFY(log.has(SongPlayer::Event::Paused));
    const ClockTime pausedAt = player.clock().now();
    // A waiter is not let go while the song stands still; the wake ends it.
    std::thread waker([&] {
        std::this_thread::sleep_for(milliseconds(150));
        player.clock().wake();
    });
    QVERIFY(!player.clock().waitUntil(pausedAt + milliseconds(1)));
    waker.join();
    QCOMPARE(player.clock().now(), pausedAt);
    player.play();
    QTRY_VERIFY(player.clock().now() > pausedAt + milliseconds(100));
    QVERIFY(player.clock().now() < pausedAt + milliseconds(1000));
}

void TestSongPlayer::seekMovesThePositionAndTellsIt()
{
    SongPlayer player;
    EventLog log;
    QCOMPARE(player.open(m_click, kPulse), QString());
    player.setListener([&](SongPlayer::Event e, const QString &m) { log.add(e, m); });
    player.play();
    QTRY_VERIFY(player.clock().now() > ClockTime(milliseconds(100)));
    player.seek(milliseconds(1500));
    QTRY_VERIFY(log.has(SongPlayer::Event::Seeked));
    QTRY_VERIFY(player.clock().now() > ClockTime(milliseconds(1550)));
    player.seek(milliseconds(200)); // back
    QTRY_VERIFY(player.clock().now() < ClockTime(milliseconds(1000)));
}

void TestSongPlayer::endIsReported()
{
    SongPlayer player;
    EventLog log;
    QCOMPARE(player.open(m_click, kPulse), QString());
    player.setListener([&](SongPlayer::Event e, const QString &m) { log.add(e, m); });
    player.seek(milliseconds(1700));
    player.play();
    QTRY_VERIFY(log.has(SongPlayer::Event::Ended));
    QCOMPARE(player.state(), SongPlayer::State::Ended);
    QVERIFY(!player.moving());
    QVERIFY2(player.clock().now() >= ClockTime(milliseconds(1900)),
             qPrintable(QString::number(ms(player.clock().now().time_since_epoch()))));
}

void TestSongPlayer::waitUntilReturnsWhenTheSongGetsThere()
{
    SongPlayer player;
    QCOMPARE(player.open(m_click, kPulse), QString());
    player.play();
    const ClockTime deadline(milliseconds(600));
    // Woken early by the song's events (it began to play): look again, as a driver does.
    int wakes = 0;
    while (!player.clock().waitUntil(deadline))
        QVERIFY(++wakes < 10);
    // Never early; how close to the deadline it lands is measured in bench/music, not here.
    const ClockTime at = player.clock().now();
    QVERIFY2(at >= deadline && at < deadline + milliseconds(1000), qPrintable(QString::number(ms(at - deadline))));
}

QTEST_GUILESS_MAIN(TestSongPlayer)
#include "tst_song_player.moc"
