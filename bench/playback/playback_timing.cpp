// SPDX-License-Identifier: GPL-3.0-or-later
// Timing harness (not a test): the real window's playback beside a plain
// sleep loop, in the same run. For each interval (1, 20 and 50 ms unless
// others are given) it runs, one after the other: the loop, the window as
// designed, the window keeping time; each for the given seconds, the whole
// repeated for the given rounds. Every run prints the load average, the
// ticks, the steps played against the nominal steps of its length, the mean,
// median and 99th percentile of the period, the mean cost of a tick on the
// main thread and the strip's paints a second.
// Usage: playback_timing [seconds, default 5] [rounds, default 1] [interval ms...]
#include "bench_window.h"
#include "main_window_test_seam.h"

#include "output_strip_widget.h"
#include "period_stats.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace {

using bench::Clock;
using rivelta::MainWindow;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Run
{
    std::vector<Clock::time_point> ticks;
    std::vector<int64_t> steps;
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

Run playWindow(MainWindow &window, milliseconds interval, bool keepTime, seconds length)
{
    Run run;
    run.ticks.reserve(size_t(length / interval) + 16);
    run.steps.reserve(run.ticks.capacity());
    seam(window).action("keepTimeAction")->setChecked(keepTime);
    // The window's own wiring of the tick, with a stopwatch around it.
    seam(window).part<rivelta::ThreadedTimer>("playbackTimer")->setOnSteps([&](int64_t steps) {
        const auto t0 = Clock::now();
        seam(window).guarded([&] { seam(window).tick(steps); });
        run.cost += Clock::now() - t0;
        run.ticks.push_back(t0);
        run.steps.push_back(steps);
    });
    PaintCounter counter(run.paints);
    seam(window).outputStrip()->installEventFilter(&counter);
    seam(window).speedTrack()->setValue(int(801 - interval.count()));
    emit seam(window).speedTrack()->changed(); // as a move by the user ends
    QEventLoop loop;
    QTimer::singleShot(length, &loop, &QEventLoop::quit);
    run.begin = Clock::now();
    seam(window).playButton()->click();
    loop.exec();
    seam(window).part<QToolButton>("stopButton")->click();
    run.end = Clock::now();
    seam(window).outputStrip()->removeEventFilter(&counter);
    return run;
}

void printRow(milliseconds interval, const char *what, const bench::PeriodStats &s, double costMs,
              double paintsPerSecond)
{
    std::printf("%4lld ms  %-10s %5.2f %7zu %8lld / %8.1f %9.4f %9.4f %9.4f", (long long)interval.count(), what,
                bench::loadAverage(), s.ticks, (long long)s.steps, s.nominal, s.meanMs, s.medianMs, s.p99Ms);
    if (costMs >= 0)
        std::printf(" %8.4f %8.1f", costMs, paintsPerSecond);
    std::printf("\n");
}

void measure(MainWindow &window, milliseconds interval, seconds length)
{
    Clock::time_point begin, end;
    const std::vector<Clock::time_point> wakes = bench::sleepLoop(interval, length, &begin, &end);
    const bench::PeriodStats loop = bench::periodStats(wakes, {}, begin, end, interval);
    printRow(interval, "sleep loop", loop, -1, 0);
    for (const bool keepTime : {false, true}) {
        const Run run = playWindow(window, interval, keepTime, length);
        const bench::PeriodStats s = bench::periodStats(run.ticks, run.steps, run.begin, run.end, interval);
        const double cost = run.ticks.empty()
            ? 0
            : std::chrono::duration<double, std::milli>(run.cost).count() / double(run.ticks.size());
        const double lengthS = std::chrono::duration<double>(run.end - run.begin).count();
        printRow(interval, keepTime ? "keep time" : "designed", s, cost, run.paints / lengthS);
        std::printf("%19s mean / loop %.4f, mean - (loop + cost) %+.4f ms, p99 - loop p99 %+.4f ms\n", "",
                    s.meanMs / loop.meanMs, s.meanMs - (loop.meanMs + cost), s.p99Ms - loop.p99Ms);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    bench::prepareEnvironment(config);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const seconds length(args.size() > 0 ? std::max(1, args[0].toInt()) : 5);
    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 1;
    QList<milliseconds> intervals;
    for (int i = 2; i < args.size(); ++i)
        intervals << milliseconds(std::clamp(args[i].toInt(), 1, 801));
    if (intervals.isEmpty())
        intervals = {milliseconds(1), milliseconds(20), milliseconds(50)};

    bench::BenchWindow window;
    if (!window.ready) {
        std::fprintf(stderr, "the window or the recorder is not ready\n");
        return 1;
    }
    std::printf("platform %s, recorder at 255 channels, %lld s a run, %d round(s); periods in ms\n",
                qPrintable(QGuiApplication::platformName()), (long long)length.count(), rounds);
    std::printf(
        "interval run         load   ticks    steps / nominal      mean    median       p99     cost paints/s\n");
    for (int round = 0; round < rounds; ++round)
        for (const milliseconds interval : intervals)
            measure(*window.form, interval, length);
    return 0;
}
