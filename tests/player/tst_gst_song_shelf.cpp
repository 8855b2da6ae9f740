// SPDX-License-Identifier: GPL-3.0-or-later
// The show player's songs through the audio library, on a PulseAudio null
// sink the test starts itself: a song is read ahead, opened at its turn with
// its length known, played with its clock moving, and closed on the shelf's
// own thread; a song that cannot be played says why; a shelf that goes
// while songs are still asked for closes them all.
#include "click_track.h"
#include "gst_song_shelf.h"
#include "null_sink_server.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::milliseconds;

namespace {

const audio::AudioOutput kPulse{audio::AudioOutput::Kind::Pulse, {}};

} // namespace

class TestGstSongShelf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aSongOpensAtItsTurnAndPlays();
    void aSongThatCannotPlaySaysWhy();
    void theShelfClosesWhatItStillHolds();

private:
    NullSinkServer m_server;
    QTemporaryDir m_dir;
    QString m_click;
};

void TestGstSongShelf::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.problem()));
    m_server.useForThisProcess();
    m_click = m_dir.filePath(QStringLiteral("click.wav"));
    ClickTrack track;
    track.length = milliseconds(2000);
    QVERIFY(track.write(m_click));
}

void TestGstSongShelf::aSongOpensAtItsTurnAndPlays()
{
    GstSongShelf shelf(kPulse);
    shelf.prepare(m_click);
    QString failure;
    std::unique_ptr<ItemSong> song = shelf.take(m_click, failure);
    QVERIFY2(song, qPrintable(failure));
    QVERIFY(song->length());
    QCOMPARE(std::chrono::duration_cast<milliseconds>(*song->length()), milliseconds(2000));
    // Waiting at its start: no position until it plays.
    QVERIFY(song->clock().now() < ClockTime());
    song->play();
    QTRY_VERIFY_WITH_TIMEOUT(song->clock().now() > ClockTime(milliseconds(100)), 5000);
    QCOMPARE(song->failure(), QString());
    shelf.retire(std::move(song));
}

void TestGstSongShelf::aSongThatCannotPlaySaysWhy()
{
    GstSongShelf shelf(kPulse);
    const QString missing = m_dir.filePath(QStringLiteral("gone.ogg"));
    shelf.prepare(missing); // read ahead: nothing there, nothing said yet
    QString failure;
    QVERIFY(!shelf.take(missing, failure));
    QCOMPARE(failure, QStringLiteral("no such song file: %1").arg(missing));
    // The same shelf plays the next one.
    QVERIFY(shelf.take(m_click, failure));
}

void TestGstSongShelf::theShelfClosesWhatItStillHolds()
{
    const auto streams = [] {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        return pactl.waitForFinished(10000) && pactl.exitCode() == 0 ? pactl.readAllStandardOutput().count('\n') : -1;
    };
    auto shelf = std::make_unique<GstSongShelf>(kPulse);
    QString failure;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<ItemSong> song = shelf->take(m_click, failure);
        QVERIFY(song);
        song->play();
        QTRY_VERIFY_WITH_TIMEOUT(song->clock().now() > ClockTime(), 5000);
        shelf->retire(std::move(song));
    }
    shelf->prepare(m_click);
    shelf.reset(); // returns once every song retired is closed
    QCOMPARE(streams(), 0);
}

QTEST_GUILESS_MAIN(TestGstSongShelf)
#include "tst_gst_song_shelf.moc"
