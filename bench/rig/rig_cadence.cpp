// SPDX-License-Identifier: GPL-3.0-or-later
// Timing harness (not a test): the real window's playback tick with the rig
// preview hidden and shown, side by side in one run. The preview shows all
// 32 lamps of a rig on a 1920 x 1080 picture, and the pattern's rows switch
// half the lamps at every step. Each run prints the load average, the ticks,
// the mean, median and 99th percentile of the period, the tick's mean cost
// on the main thread and the preview's paints a second; each pair its mean
// shown / mean hidden.
// Usage: rig_cadence [seconds, default 5] [rounds, default 3] [interval ms, default 1]
#include "bench_window.h"
#include "house_rig.h"
#include "period_stats.h"

#include "main_window_test_seam.h"

#include "rig_file.h"
#include "rig_preview_dock.h"
#include "rig_view.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace {

using bench::Clock;
using rivelta::MainWindow;
using rivelta::seam;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Run
{
    std::vector<Clock::time_point> ticks;
    Clock::time_point begin, end;
    Clock::duration cost{};
    int paints = 0;
};

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(int &count) : m_count(count) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int &m_count;
};

Run play(MainWindow &window, milliseconds interval, seconds length)
{
    Run run;
    run.ticks.reserve(size_t(length / interval) + 16);
    seam(window).action("keepTimeAction")->setChecked(false);
    seam(window).part<rivelta::ThreadedTimer>("playbackTimer")->setOnSteps([&](int64_t steps) {
        const auto t0 = Clock::now();
        seam(window).guarded([&] { seam(window).tick(steps); });
        run.cost += Clock::now() - t0;
        run.ticks.push_back(t0);
    });
    PaintCounter counter(run.paints);
    seam(window).rigDock().view().installEventFilter(&counter);
    seam(window).speedTrack()->setValue(int(801 - interval.count()));
    emit seam(window).speedTrack()->changed(); // as a move by the user ends
    QEventLoop loop;
    QTimer::singleShot(length, &loop, &QEventLoop::quit);
    run.begin = Clock::now();
    seam(window).playButton()->click();
    loop.exec();
    seam(window).part<QToolButton>("stopButton")->click();
    run.end = Clock::now();
    seam(window).rigDock().view().removeEventFilter(&counter);
    return run;
}

// The rig and its picture, written where the dock reads them.
bool openHouseRig(MainWindow &window, const QTemporaryDir &dir)
{
    const QString picture = dir.filePath(QStringLiteral("house.png"));
    if (!bench::housePicture().save(picture))
        return false;
    rivelta::Rig rig = bench::housesRig();
    rig.picturePath = picture;
    const QString path = dir.filePath(QStringLiteral("house.rvrig"));
    rivelta::saveRigFile(path, rig);
    return rivelta::seam(window).rigDock().openRigFile(path);
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    bench::prepareEnvironment(config);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const seconds length(args.size() > 0 ? std::max(1, args[0].toInt()) : 5);
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;
    const milliseconds interval(args.size() > 2 ? std::clamp(args[2].toInt(), 1, 801) : 1);

    bench::BenchWindow window;
    QTemporaryDir files;
    if (!window.ready || !openHouseRig(*window.form, files)) {
        std::fprintf(stderr, "the window, the recorder or the rig is not ready\n");
        return 1;
    }
    rivelta::RigPreviewDock &dock = rivelta::seam(*window.form).rigDock();
    std::printf("platform %s, %lld s a run, %d round(s), %lld ms; periods in ms\n",
                qPrintable(QGuiApplication::platformName()), (long long)length.count(), rounds,
                (long long)interval.count());
    std::printf("preview  load   ticks      mean    median       p99     cost paints/s\n");
    for (int round = 0; round < rounds; ++round) {
        double means[2] = {0, 0};
        for (const bool shown : {false, true}) {
            dock.setVisible(shown);
            if (shown)
                dock.resize(960, 600);
            settle(300); // shown and painted once, the picture scaled
            const Run run = play(*window.form, interval, length);
            const bench::PeriodStats s = bench::periodStats(run.ticks, {}, run.begin, run.end, interval);
            const double cost = run.ticks.empty()
                ? 0
                : std::chrono::duration<double, std::milli>(run.cost).count() / double(run.ticks.size());
            const double lengthS = std::chrono::duration<double>(run.end - run.begin).count();
            std::printf("%-7s %5.2f %7zu %9.4f %9.4f %9.4f %8.4f %8.1f\n", shown ? "shown" : "hidden",
                        bench::loadAverage(), s.ticks, s.meanMs, s.medianMs, s.p99Ms, cost, run.paints / lengthS);
            means[shown ? 1 : 0] = s.meanMs;
        }
        std::printf("        mean shown / mean hidden %.4f\n", means[1] / means[0]);
    }
    return 0;
}
