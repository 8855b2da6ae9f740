// SPDX-License-Identifier: GPL-3.0-or-later
// Fit to the beat: the line through the beats found, the tracker on a click
// track of known tempo written by the test, and the steps it proposes.
#include "beat_fit.h"
#include "click_track.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace rivelta;
using namespace rivelta::audio;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

// Takes the count as nanoseconds, so ClockDuration has to tick in those: 468750000 gives 468.75.
double ms(ClockDuration d)
{
    return double(d.count()) / 1e6;
}

} // namespace

// Covers three stages separately: fitBeatTimes() on beat times made by hand, fitSongBeat() on WAV
// files written to a temporary folder, and proposeSteps() on a fit filled in by hand. A failure in
// the first or last thus can't come from the audio tracking.
class TestBeatFit : public QObject
{
    Q_OBJECT
private slots:
    void lineThroughTheBeats_data();
    void lineThroughTheBeats();
    void clickTrackAt128();
    void songThatIsNoSong();
    void proposals_data();
    void proposals();
};

// Beat times are in seconds, the expected values in milliseconds. All lists but the one of three
// beats come from the same line, 0.25 s plus i times 0.46875 s, which is 128 beats a minute (60 /
// 0.46875).
void TestBeatFit::lineThroughTheBeats_data()
{
    QTest::addColumn<QList<double>>("beats");
    QTest::addColumn<double>("lengthMs"); // -1: no fit
    QTest::addColumn<double>("firstMs");

    QList<double> exact, jitter, missed, outlier, late;
    for (int i = 0; i < 40; ++i) {
        exact << 0.25 + i * 0.46875;
        // The factor runs through -1, 0 and 1, so beats are 4 ms early, on time and 4 ms late in
        // turn, which nearly cancels out over the 40 beats.
        jitter << 0.25 + i * 0.46875 + ((i % 3) - 1) * 0.004;
        // Leaves a gap of three beat lengths between beats 6 and 9; a fit that simply numbered the
        // times one after another would get the length wrong.
        if (i != 7 && i != 8)
            missed << 0.25 + i * 0.46875;
        // Beat 20 comes 0.3 of a beat late, about 141 ms, and must not pull the line away.
        outlier << (i == 20 ? 0.25 + 20.3 * 0.46875 : 0.25 + i * 0.46875);
        if (i >= 10)
            late << 0.25 + i * 0.46875; // the tracker locked on after ten beats
    }
    QTest::newRow("exact") << exact << 468.75 << 250.0;
    QTest::newRow("jitter") << jitter << 468.75 << 250.0;
    QTest::newRow("missed beats") << missed << 468.75 << 250.0;
    QTest::newRow("an outlier") << outlier << 468.75 << 250.0;
    // The first time in this list is 4.9375 s, yet 250 ms is expected: the fit has to reach back
    // ten whole beats.
    QTest::newRow("found late: the first beat is still the song's") << late << 468.75 << 250.0;
    QTest::newRow("three beats are too few") << QList<double>{1, 1.5, 2} << -1.0 << 0.0;
}

void TestBeatFit::lineThroughTheBeats()
{
    QFETCH(QList<double>, beats);
    QFETCH(double, lengthMs);
    QFETCH(double, firstMs);
    const std::optional<BeatFit> fit = fitBeatTimes(std::vector<double>(beats.begin(), beats.end()));
    QCOMPARE(fit.has_value(), lengthMs > 0);
    if (!fit)
        return;
    QVERIFY2(std::abs(ms(fit->beatLength) - lengthMs) < 0.05, qPrintable(QString::number(ms(fit->beatLength))));
    QVERIFY2(std::abs(ms(fit->firstBeat) - firstMs) < 3, qPrintable(QString::number(ms(fit->firstBeat))));
    QVERIFY(std::abs(fit->beatsPerMinute - 60000.0 / lengthMs) < 0.02);
}

void TestBeatFit::clickTrackAt128()
{
    QTemporaryDir dir;
    ClickTrack track;
    track.rate = 44100;
    track.length = milliseconds(30000);
    track.firstClick = microseconds(250000);
    track.period = microseconds(468750);
    track.clickLength = microseconds(5000);
    const QString path = dir.filePath(QStringLiteral("clicks128.wav"));
    QVERIFY(track.write(path));
    std::atomic<bool> cancel{false};
    QString problem;
    QList<double> shares;
    // The callback collects the progress shares, which are checked below never to fall and to end
    // at 1. The cancel flag stays false throughout.
    const std::optional<BeatFit> fit = fitSongBeat(
        path, [&](double s) { shares << s; }, cancel, &problem);
    QVERIFY2(fit, qPrintable(problem));
    qInfo("%.3f bpm, beat %.3f ms, first beat %.2f ms, %d beats, confidence %.2f", fit->beatsPerMinute,
          ms(fit->beatLength), ms(fit->firstBeat), fit->beatsFound, fit->confidence);
    QVERIFY2(std::abs(fit->beatsPerMinute - 128) < 0.1, qPrintable(QString::number(fit->beatsPerMinute)));
    QVERIFY2(std::abs(ms(fit->firstBeat) - 250) < 20, qPrintable(QString::number(ms(fit->firstBeat))));
    QVERIFY(!shares.isEmpty());
    QCOMPARE(shares.last(), 1.0);
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
}

void TestBeatFit::songThatIsNoSong()
{
    QTemporaryDir dir;
    std::atomic<bool> cancel{false};
    QString problem;
    // The progress callback is empty here, so fitSongBeat() has to cope with having none.
    QVERIFY(!fitSongBeat(dir.filePath(QStringLiteral("none.wav")), {}, cancel, &problem));
    QCOMPARE(problem, QStringLiteral("no such song file: %1").arg(dir.filePath(QStringLiteral("none.wav"))));
    // Silence has no beat.
    ClickTrack silence;
    silence.level = 0;
    const QString path = dir.filePath(QStringLiteral("silence.wav"));
    QVERIFY(silence.write(path));
    // problem still holds the message about the missing file, so the comparison below also shows
    // that this call replaced it.
    QVERIFY(!fitSongBeat(path, {}, cancel, &problem));
    QCOMPARE(problem, QStringLiteral("no steady beat was found in the song"));
}

void TestBeatFit::proposals_data()
{
    QTest::addColumn<int>("stepsPerBeat");
    QTest::addColumn<double>("firstBeatMs");
    QTest::addColumn<double>("stepMs");
    QTest::addColumn<double>("offsetMs");
    QTest::newRow("1 a beat") << 1 << 250.0 << 468.75 << 250.0;
    QTest::newRow("2 a beat") << 2 << 250.0 << 234.375 << 250.0;
    QTest::newRow("4 a beat") << 4 << 250.0 << 117.1875 << 250.0;
    QTest::newRow("first beat past the largest offset") << 1 << 10300.0 << 468.75 << 10300.0 - 468.75;
    // 22 is the smallest number of steps that gets under the limit of 10000 ms: 21 would leave
    // 10078.125 ms, 22 leave 9843.75 ms.
    QTest::newRow("far past it") << 2 << 15000.0 << 234.375 << 15000.0 - 22 * 234.375;
}

void TestBeatFit::proposals()
{
    QFETCH(int, stepsPerBeat);
    QFETCH(double, firstBeatMs);
    QFETCH(double, stepMs);
    QFETCH(double, offsetMs);
    BeatFit fit;
    fit.beatLength = microseconds(468750);
    fit.firstBeat = nanoseconds(std::llround(firstBeatMs * 1e6));
    const StepProposal p = proposeSteps(fit, stepsPerBeat, milliseconds(10000));
    QCOMPARE(ms(p.stepLength), stepMs);
    QCOMPARE(ms(p.offset), offsetMs);
    QVERIFY(p.offset <= milliseconds(10000));
}

QTEST_GUILESS_MAIN(TestBeatFit)
#include "tst_beat_fit.moc"
