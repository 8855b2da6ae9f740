// SPDX-License-Identifier: GPL-3.0-or-later
// The song in the editor: the playback clock that lets the one engine follow
// the song, the song's time of a row, the song played from a row with the
// lights on a null sink of the test's own, its end, and the Music dialog's
// fit to the beat.
#include "click_track.h"
#include "editor_music.h"
#include "monotonic_clock.h"
#include "music_dialog.h"
#include "null_sink_server.h"
#include "pattern.h"
#include "playback_clock.h"
#include "recording_sink.h"
#include "show_engine.h"
#include "simulated_clock.h"
#include "threaded_timer.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

ClockTime at(int ms)
{
    return ClockTime(milliseconds(ms));
}

// A pattern of n rows playing rows 1..n (each frame names its row).
void fillPattern(Pattern &pattern, int n)
{
    while (pattern.rowCount() < n + 1)
        pattern.selectCell(pattern.rowCount() - 1, 31);
    pattern.setStartRow(1);
    pattern.setStopRow(n);
}

} // namespace

class TestEditorMusic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playbackClockFollowsTheSongAndBack();
    void timeOfRow_data();
    void timeOfRow();
    void songTimeText_data();
    void songTimeText();
    void playsFromTheRowWithTheSong();
    void theOutputsDelayMovesTheSteps();
    void songEndIsTold();
    void songThatCannotPlaySaysWhy();
    void fitProposesTheSteps_data();
    void fitProposesTheSteps();
    void theFilesExactStepLengthIsKept();
    void fitFindsTheClickTracksBeat();
    void noMusicTakesTheSongOff();

private:
    NullSinkServer m_server;
    QTemporaryDir m_dir;
    QString m_clicks;
};

void TestEditorMusic::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.problem()));
    m_server.useForThisProcess();
    m_clicks = m_dir.filePath(QStringLiteral("clicks.wav"));
    ClickTrack track;
    track.length = milliseconds(6000);
    QVERIFY(track.write(m_clicks));
}

void TestEditorMusic::playbackClockFollowsTheSongAndBack()
{
    SimulatedClock machine(at(1000));
    SimulatedClock song(at(20));
    PlaybackClock clock(machine);
    QCOMPARE(clock.now(), at(1000));
    QVERIFY(!clock.followsSong());

    // A waiter on the machine's clock is let go when the song's clock takes
    // over, and says its deadline was not reached.
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = clock.waitUntil(at(5000)) ? 1 : 0; });
    QVERIFY(machine.waitForWaiter());
    clock.follow(&song);
    waiter.join();
    QCOMPARE(result.load(), 0);
    QVERIFY(clock.followsSong());
    QCOMPARE(clock.now(), at(20));

    // Waits and wakes go to the song's clock now.
    std::thread songWaiter([&] { result = clock.waitUntil(at(30)) ? 1 : 0; });
    QVERIFY(song.waitForWaiter());
    song.advance(milliseconds(10));
    songWaiter.join();
    QCOMPARE(result.load(), 1);

    clock.follow(nullptr);
    QVERIFY(!clock.followsSong());
    QCOMPARE(clock.now(), at(1000));
}

void TestEditorMusic::timeOfRow_data()
{
    QTest::addColumn<double>("offsetMs");
    QTest::addColumn<double>("stepMs"); // 0: none, the interval (100 ms)
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("expectedMs");
    QTest::newRow("row 1 is the offset") << 500.0 << 250.0 << 1 << 500.0;
    QTest::newRow("a fractional step length adds up exactly") << 500.0 << 468.75 << 5 << 2375.0;
    QTest::newRow("the speed's step without one") << 0.0 << 0.0 << 11 << 1000.0;
    QTest::newRow("before the song's start is its start") << -1000.0 << 250.0 << 3 << 0.0;
    QTest::newRow("a negative offset later on") << -1000.0 << 250.0 << 7 << 500.0;
}

void TestEditorMusic::timeOfRow()
{
    QFETCH(double, offsetMs);
    QFETCH(double, stepMs);
    QFETCH(int, row);
    QFETCH(double, expectedMs);
    Pattern pattern;
    RecordingSink sink;
    SimulatedClock machine;
    PlaybackClock clock(machine);
    ShowEngine engine(clock, sink);
    EditorMusic music(engine, clock);
    PatternMusic m;
    m.audioPath = m_clicks;
    m.offset = ClockDuration(qint64(offsetMs * 1e6));
    if (stepMs > 0)
        m.stepLength = ClockDuration(qint64(stepMs * 1e6));
    music.setMusic(m);
    QCOMPARE(double(music.timeOfRow(row, milliseconds(100)).count()) / 1e6, expectedMs);
}

void TestEditorMusic::songTimeText_data()
{
    QTest::addColumn<qint64>("us");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "0:00.00";
    QTest::newRow("hundredths cut, not rounded") << qint64(12'349'999) << "0:12.34";
    QTest::newRow("minutes") << qint64(185'070'000) << "3:05.07";
    QTest::newRow("no position yet") << qint64(-1) << "-";
}

void TestEditorMusic::songTimeText()
{
    QFETCH(qint64, us);
    QFETCH(QString, text);
    QCOMPARE(rivelta::songTimeText(microseconds(us)), text);
}

// Play from row 5 with 100 ms steps: the song starts at 0.4 s and the rows
// follow it from row 5 on, in order, through the one engine's one thread;
// Stop pauses the song and gives the engine back its own clock.
void TestEditorMusic::playsFromTheRowWithTheSong()
{
    Pattern pattern;
    fillPattern(pattern, 40);
    RecordingSink sink;
    MonotonicClock machine;
    PlaybackClock clock(machine);
    ShowEngine engine(clock, sink);
    engine.setPattern(&pattern);
    engine.setInterval(milliseconds(500)); // the music's step length counts
    ThreadedTimer timer(engine);
    timer.setOnSteps([&](int64_t steps) { engine.playSteps(steps); });
    EditorMusic music(engine, clock);
    PatternMusic m;
    m.audioPath = m_clicks;
    m.stepLength = milliseconds(100);
    music.setMusic(m);

    QCOMPARE(music.play(5, engine.interval()), QString());
    engine.play();
    QVERIFY(clock.followsSong());
    QVERIFY(engine.followsClock());
    QTRY_VERIFY(sink.rows().contains(9));
    const ClockTime songAtRow9 = music.song().clock().now();
    QList<int> rows = sink.rows();
    while (!rows.isEmpty() && rows.first() == pattern.startRow()) // the start row holds before a position
        rows.removeFirst();
    QVERIFY2(!rows.isEmpty() && rows.first() >= 5 && rows.first() <= 6, qPrintable(QString::number(rows.first())));
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY2(rows[i] == rows[i - 1] + 1,
                 qPrintable(QStringLiteral("row %1 after %2").arg(rows[i]).arg(rows[i - 1])));
    // Row 9 begins at 0.8 s into the song.
    QVERIFY2(songAtRow9 >= at(800), qPrintable(QString::number(songAtRow9.time_since_epoch().count())));
    QVERIFY(music.statusText().startsWith(QStringLiteral("clicks.wav 0:0")));

    engine.stop();
    music.stop();
    QVERIFY(!music.playing());
    QVERIFY(!clock.followsSong());
    QVERIFY(!engine.followsClock());
    QTRY_COMPARE(music.song().state(), audio::SongPlayer::State::Paused);
    QCOMPARE(music.statusText(), QStringLiteral("clicks.wav"));
}

// An output heard 300 ms after its device reports it: every row begins
// 300 ms later in the song's position, so it lights as its beat is heard;
// the song's times of the rows, and the music, stay as they are.
void TestEditorMusic::theOutputsDelayMovesTheSteps()
{
    Pattern pattern;
    fillPattern(pattern, 40);
    RecordingSink sink;
    MonotonicClock machine;
    PlaybackClock clock(machine);
    ShowEngine engine(clock, sink);
    engine.setPattern(&pattern);
    ThreadedTimer timer(engine);
    timer.setOnSteps([&](int64_t steps) { engine.playSteps(steps); });
    EditorMusic music(engine, clock);
    PatternMusic m;
    m.audioPath = m_clicks;
    m.stepLength = milliseconds(100);
    music.setMusic(m);
    music.setOutput(audio::AudioOutput{}, milliseconds(300));
    QCOMPARE(music.timeOfRow(9, engine.interval()), milliseconds(800));

    QCOMPARE(music.play(5, engine.interval()), QString());
    engine.play();
    QTRY_VERIFY(sink.rows().contains(9));
    const ClockTime songAtRow9 = music.song().clock().now();
    // Row 9 begins at 0.8 s into the song as heard: 1.1 s on the device.
    QVERIFY2(songAtRow9 >= at(1100), qPrintable(QString::number(songAtRow9.time_since_epoch().count())));
    engine.stop();
    music.stop();
    QCOMPARE(music.music(), std::optional<PatternMusic>(m));
}

void TestEditorMusic::songEndIsTold()
{
    SimulatedClock machine;
    PlaybackClock clock(machine);
    RecordingSink sink;
    ShowEngine engine(clock, sink);
    EditorMusic music(engine, clock);
    std::atomic<bool> ended{false};
    music.setOnEnd([&] { ended = true; });
    PatternMusic m;
    m.audioPath = m_clicks;
    music.setMusic(m);
    QCOMPARE(music.play(100, milliseconds(55)), QString()); // 5.45 s into a 6 s song
    QTRY_VERIFY(ended.load());
}

void TestEditorMusic::songThatCannotPlaySaysWhy()
{
    SimulatedClock machine;
    PlaybackClock clock(machine);
    RecordingSink sink;
    ShowEngine engine(clock, sink);
    EditorMusic music(engine, clock);
    PatternMusic m;
    m.audioPath = m_dir.filePath(QStringLiteral("gone.ogg"));
    music.setMusic(m);
    QCOMPARE(music.play(1, milliseconds(100)), QStringLiteral("no such song file: %1").arg(m.audioPath));
    QVERIFY(!music.playing());
    QVERIFY(!clock.followsSong());
    QVERIFY(!engine.followsClock());
}

void TestEditorMusic::fitProposesTheSteps_data()
{
    QTest::addColumn<int>("choice"); // 1, 2 or 4 steps a beat
    QTest::addColumn<double>("stepMs");
    QTest::addColumn<double>("offsetMs");
    QTest::newRow("1 step a beat") << 0 << 468.75 << 250.0;
    QTest::newRow("2 steps a beat") << 1 << 234.375 << 250.0;
    // The field shows 117.188; the step keeps its exact length.
    QTest::newRow("4 steps a beat") << 2 << 117.1875 << 250.0;
}

void TestEditorMusic::fitProposesTheSteps()
{
    QFETCH(int, choice);
    QFETCH(double, stepMs);
    QFETCH(double, offsetMs);
    PatternMusic m;
    m.audioPath = m_clicks;
    MusicDialog dialog(m, milliseconds(100));
    dialog.stepsPerBeatBox()->setCurrentIndex(choice);
    audio::BeatFit fit;
    fit.beatsPerMinute = 128;
    fit.beatLength = microseconds(468750);
    fit.firstBeat = milliseconds(250);
    dialog.applyFit(fit);
    const std::optional<PatternMusic> chosen = dialog.music();
    QVERIFY(chosen);
    QVERIFY(chosen->stepLength);
    QCOMPARE(double(chosen->stepLength->count()) / 1e6, stepMs);
    QCOMPARE(double(chosen->offset.count()) / 1e6, offsetMs);
    QCOMPARE(chosen->audioPath, m_clicks);
    QVERIFY(dialog.fitLabel()->text().contains(QStringLiteral("128.00 beats a minute")));
    // A length the user types replaces the exact one.
    dialog.stepSpin()->setValue(120.5);
    QCOMPARE(dialog.music()->stepLength, std::optional<std::chrono::nanoseconds>(std::chrono::microseconds(120500)));
}

// A step length the music file holds to the nanosecond comes back whole
// from a dialog whose field shows it rounded.
void TestEditorMusic::theFilesExactStepLengthIsKept()
{
    PatternMusic m;
    m.audioPath = m_clicks;
    m.stepLength = std::chrono::nanoseconds(117187500);
    MusicDialog dialog(m, milliseconds(100));
    QCOMPARE(dialog.stepSpin()->value(), 117.188);
    QCOMPARE(dialog.music()->stepLength, m.stepLength);
}

// The real fit, in the background: 120 clicks a minute from 0.5 s.
void TestEditorMusic::fitFindsTheClickTracksBeat()
{
    ClickTrack track;
    track.length = milliseconds(20000);
    track.firstClick = microseconds(500000);
    const QString path = m_dir.filePath(QStringLiteral("beat.wav"));
    QVERIFY(track.write(path));
    MusicDialog dialog(std::nullopt, milliseconds(100));
    dialog.songEdit()->setText(path);
    dialog.fitButton()->click();
    QVERIFY(!dialog.fitButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.fitButton()->isEnabled(), 60000);
    QVERIFY2(dialog.fitLabel()->text().contains(QStringLiteral("beats a minute")),
             qPrintable(dialog.fitLabel()->text()));
    QVERIFY2(std::abs(dialog.stepSpin()->value() - 500) < 2, qPrintable(QString::number(dialog.stepSpin()->value())));
    // Step 1 on a click: the offset lies on the grid of clicks.
    const double offset = dialog.offsetSpin()->value();
    const double intoBeat = std::fmod(offset - 500 + 10000, 500);
    QVERIFY2(intoBeat < 15 || intoBeat > 485, qPrintable(QString::number(offset)));
}

void TestEditorMusic::noMusicTakesTheSongOff()
{
    PatternMusic m;
    m.audioPath = m_clicks;
    MusicDialog dialog(m, milliseconds(100));
    QVERIFY(dialog.music());
    dialog.findChild<QPushButton *>(QStringLiteral("noMusicButton"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.music());
}

QTEST_MAIN(TestEditorMusic)
#include "tst_editor_music.moc"
