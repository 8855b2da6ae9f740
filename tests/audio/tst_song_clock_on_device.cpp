// SPDX-License-Identifier: GPL-3.0-or-later
// The song clock against what was heard: a click track plays through the
// song player on a null sink that the test starts itself, the sink's monitor
// is recorded, and at every click heard after a second of settling the song
// clock must say the click's place in the song, within a few milliseconds.
// The figures over three minutes are bench/music's.
#include "null_sink_server.h"
#include "song_clock_run.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::milliseconds;

class TestSongClockOnDevice : public QObject
{
    Q_OBJECT
private slots:
    void clockSaysWhatIsHeard();
};

void TestSongClockOnDevice::clockSaysWhatIsHeard()
{
    NullSinkServer server;
    QVERIFY2(server.start(), qPrintable(server.problem()));
    server.useForThisProcess();
    QTemporaryDir dir;
    ClickTrack track;
    track.length = milliseconds(4000);
    track.firstClick = std::chrono::microseconds(100000);
    track.period = std::chrono::microseconds(250000);
    const QString path = dir.filePath(QStringLiteral("clicks.wav"));
    QVERIFY(track.write(path));

    const SongClockRun run = runSongClock(server, path, track, milliseconds(1000), dir.path());
    QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
    const ErrorFigures f = errorFigures(run.errors);
    qInfo("clicks heard %d, compared %d: mean |error| %.2f ms, worst %.2f ms, mean %.2f ms; sink latency %lld us; "
          "raw position steps: mean %.3f ms, largest %.3f ms",
          run.clicksHeard, f.count, f.meanAbsMs, f.worstMs, f.meanMs, run.sinkLatencyUs, run.rawMeanStepMs,
          run.rawStepMs);
    for (const ClickError &e : run.errors)
        qInfo("  click at %.3f s: %+.2f ms", e.heardAtSeconds, e.errorMs);
    // Clicks from 1.1 s to 3.85 s: all of them heard and compared.
    QVERIFY2(f.count >= 10, qPrintable(QString::number(f.count)));
    QVERIFY2(f.worstMs <= 10.0, qPrintable(QString::number(f.worstMs)));
}

QTEST_GUILESS_MAIN(TestSongClockOnDevice)
#include "tst_song_clock_on_device.moc"
