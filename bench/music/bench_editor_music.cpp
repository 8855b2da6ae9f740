// SPDX-License-Identifier: GPL-3.0-or-later
// The editor with a song, end to end, over a long click track (three minutes
// unless a length in seconds is given): the real main window, on the display
// it is given (Xvfb: run_under_xvfb.sh), opens a pattern with its music file
// as a pattern named at start is opened, loads BRX_Network from its settings
// as at a start (sACN to a receiver on 127.0.0.1), shows the song's ruler and
// waveform, and plays from row 1 with Play. The song plays on a PulseAudio
// null sink of the benchmark's own, whose monitor is recorded. For every
// click heard after the settling time: the moment the matching step's sACN
// packet arrived minus the moment the click was heard; and how soon after
// Play step 1 was lit and heard.
#include "click_show.h"
#include "lamps_vs_clicks.h"
#include "main_window_test_seam.h"
#include "monitor_recorder.h"
#include "null_sink_server.h"
#include "plugin_host.h"
#include "show_engine.h"
#include "song_ruler.h"
#include "threaded_timer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

constexpr int kOffsetMs = 500; // step 1 on the first click
constexpr int kStepMs = 500;   // a step a click

ClockTime monotonicNow()
{
    return ClockTime(std::chrono::steady_clock::now().time_since_epoch());
}

double msBetween(ClockTime from, ClockTime to)
{
    return double((to - from).count()) / 1e6;
}

// The settings a start reads: the window on the screen, BRX_Network as the
// plugin of the last run.
bool writeEditorSettings(const QString &configHome)
{
    QFile f(configHome + QStringLiteral("/Rivelta/settings.conf"));
    const QByteArray text = "[Software\\Rivelta]\nMainFormLeft:int=40\nMainFormTop:int=40\nMainFormWidth:int=700\n"
                            "MainFormHeight:int=500\nBRXPFilename:text=" BENCH_NETWORK_PLUGIN "\n";
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Runs the event loop until done() or the time is up; a box that opens
// meanwhile (it would wait for a user) is told and closed.
bool runUntil(const std::function<bool()> &done, milliseconds limit, bool &boxSeen)
{
    QEventLoop loop;
    QTimer poll;
    const ClockTime end = monotonicNow() + limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            const auto *message = qobject_cast<QMessageBox *>(box);
            std::fprintf(stderr, "a box opened: %s\n", qPrintable(message ? message->text() : box->windowTitle()));
            boxSeen = true;
            box->close();
        }
        if (done() || monotonicNow() >= end)
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    return done();
}

// The song's ruler and waveform beside the rows.
SongRuler *songRuler(MainWindow &window)
{
    return window.findChild<SongRuler *>(QStringLiteral("songRuler"));
}

// Every step the playback thread handed to the window's thread: when the
// window took it up, and how long after the step was due by the song's
// clock (which the engine follows) that was.
struct TakenStep
{
    ClockTime at;
    double songMs; // the song's clock then
    double lateMs;
};

// The window's own tick handler (guarded onTick), with a note of each take.
void noteSteps(MainWindow &window, std::vector<TakenStep> &taken)
{
    taken.reserve(4096);
    seam(window).part<ThreadedTimer>(QStringLiteral("playbackTimer"))->setOnSteps([&window, &taken](int64_t steps) {
        const double songMs = double(seam(window).engine().clock().now().time_since_epoch().count()) / 1e6;
        if (songMs >= kOffsetMs)
            taken.push_back({monotonicNow(), songMs, std::fmod(songMs - kOffsetMs, kStepMs)});
        seam(window).guarded([&] { seam(window).tick(steps); });
    });
}

// For the clicks more than 10 ms off: whether their step was taken up late
// (the lamps waited for the thread or the window) or on time by a song
// clock that was off the sound.
void printLateSteps(const bench::LampClickRun &run, const std::vector<TakenStep> &taken)
{
    std::vector<double> late;
    for (const TakenStep &t : taken)
        late.push_back(t.lateMs);
    std::sort(late.begin(), late.end());
    if (!late.empty())
        std::printf("steps taken up on the window's thread after they were due by the song's clock: median %.2f ms, "
                    "99th percentile %.2f ms, worst %.2f ms\n",
                    late[late.size() / 2], late[late.size() * 99 / 100], late.back());
    // A step taken by a song clock far from the sound heard then.
    int shown = 0;
    for (const TakenStep &t : taken) {
        const double heardMs = msBetween(run.songStart, t.at);
        if (std::abs(t.songMs - heardMs) > 100 && ++shown <= 10)
            std::printf("  a step taken when the song was heard at %.3f s, by a song clock at %.3f s\n", heardMs / 1e3,
                        t.songMs / 1e3);
    }
    int longest = 0;
    for (size_t i = 1; i < taken.size(); ++i)
        longest = std::max(longest, int(msBetween(taken[i - 1].at, taken[i].at)));
    std::printf("longest time between two steps taken up: %d ms\n", longest);
    for (const audio::testing::ClickError &e : run.errors) {
        if (std::abs(e.errorMs) <= 10)
            continue;
        const ClockTime heard = run.songStart + ClockDuration(int64_t(e.heardAtSeconds * 1e9));
        const ClockTime lit = heard + ClockDuration(int64_t(e.errorMs * 1e6));
        const auto nearest = std::min_element(taken.begin(), taken.end(), [&](const TakenStep &a, const TakenStep &b) {
            return std::abs((a.at - lit).count()) < std::abs((b.at - lit).count());
        });
        if (nearest != taken.end())
            std::printf("  click at %.1f s (%+.2f ms): its step was taken up %.2f ms after it was due, %.2f ms before "
                        "its packet\n",
                        e.heardAtSeconds, e.errorMs, nearest->lateMs, msBetween(nearest->at, lit));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::printf("bench_editor_music: skipped, it needs a display (bench/music/run_under_xvfb.sh gives it one)\n");
        return 0;
    }
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 180;
    const milliseconds settle(argc > 2 ? atoi(argv[2]) : 1000);
    QTemporaryDir dir;
    NullSinkServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.problem()));
        return 1;
    }
    // The song goes to the null sink only, and no user's settings or
    // waveform cache are read or written.
    server.useForThisProcess();
    const QString config = dir.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    // GStreamer's list of its plugins is kept between runs, as a user's
    // cache keeps it: without it the first Play would scan every plugin.
    const QString registry = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/gst-registry.bin";
    const bool registryCached = QFileInfo::exists(registry);
    qputenv("GST_REGISTRY", registry.toLocal8Bit());
    ClickTrack track;
    track.length = std::chrono::seconds(seconds);
    track.firstClick = microseconds(kOffsetMs * 1000);
    track.period = microseconds(kStepMs * 1000);
    if (!bench::writeLoopbackNetworkSettings(config) || !writeEditorSettings(config)
        || !bench::writeClickShow(dir.path(), track, kOffsetMs, kStepMs))
        return 1;

    QApplication app(argc, argv);
    bench::LampWatcher lamps;
    if (const QString problem = lamps.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    MainWindow window;
    window.show();
    bool boxSeen = false;
    if (!runUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, milliseconds(5000),
                  boxSeen)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    window.openStartFile(dir.filePath(QStringLiteral("show.LTP")));
    const QString state = seam(window).statusBar()->panelText(0);
    if (seam(window).pluginHost().count() < 1 || !state.contains(QStringLiteral("clicks.wav")) || boxSeen) {
        std::fprintf(stderr, "the pattern, its song or the plugin did not load: %s\n", qPrintable(state));
        return 1;
    }
    // Play once the waveform is drawn beside the rows, as a user sees it.
    SongRuler *ruler = songRuler(window);
    runUntil([&] { return ruler && ruler->isVisible() && ruler->hasWaveform(); }, milliseconds(60000), boxSeen);
    const bool rulerShown = ruler && ruler->isVisible() && ruler->hasWaveform();

    MonitorRecorder recorder;
    if (!recorder.start(server, dir.filePath(QStringLiteral("parec.log"))))
        return 1;
    // Row 1 current, as a click on it leaves it: Play starts there.
    seam(window).grid()->setCurrentCell(0, 1);
    std::vector<TakenStep> taken;
    noteSteps(window, taken);
    runUntil([] { return false; }, milliseconds(500), boxSeen); // the recorder settles
    const ClockTime played = monotonicNow();
    seam(window).playButton()->click();
    const ClockTime playReturned = monotonicNow();
    if (!seam(window).playing()) {
        std::fprintf(stderr, "Play did not start playback\n");
        return 1;
    }
    // The song's end stops playback; the lamps are watched a little longer.
    runUntil([&] { return !seam(window).playing(); }, milliseconds(seconds * 1000 + 10000), boxSeen);
    if (seam(window).playing())
        seam(window).playButton()->click(); // not expected: the song's end did not stop it
    runUntil([] { return false; }, milliseconds(300), boxSeen);
    lamps.stop();
    recorder.stop(server);
    if (boxSeen)
        return 1;

    const bench::LampClickRun run =
        bench::lampsAgainstClicks(recorder, track, lamps.changes(), milliseconds(kOffsetMs), settle);
    if (run.clicksHeard == 0) {
        std::fprintf(stderr, "no click was heard on the null sink\n");
        return 1;
    }
    std::printf("editor window (%s) lamps (sACN on 127.0.0.1) vs clicks heard on the null sink, %d s click track\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    std::printf("GStreamer's plugin registry: %s\n",
                registryCached ? "cached" : "made in this run (the first Play waited for it)");
    std::printf("song ruler and waveform: %s\n", rulerShown ? "shown (waveform drawn)" : "not shown");
    bench::printLampFigures(run, lamps.changes().size(), settle);
    // Play starts the song at row 1's time, the first click: step 1 is lit
    // at Play and heard when the song is.
    const auto firstLit =
        std::find_if(lamps.changes().begin(), lamps.changes().end(), [&](ClockTime t) { return t >= played; });
    const ClockTime firstHeard = run.songStart + milliseconds(kOffsetMs);
    std::printf("after Play: step 1 lit %.0f ms, its click heard %.0f ms, step 2 lit %.0f ms (a step is 500 ms)\n",
                firstLit != lamps.changes().end() ? msBetween(played, *firstLit) : -1.0, msBetween(played, firstHeard),
                firstLit + 1 < lamps.changes().end() ? msBetween(played, *(firstLit + 1)) : -1.0);
    printLateSteps(run, taken);
    std::printf("Play's handler (the song opened and started) returned after %.0f ms\n",
                msBetween(played, playReturned));
    std::printf("null sink latency %lld us (the recording's time base is within about this)\n",
                recorder.sinkLatencyUs());
    return 0;
}
