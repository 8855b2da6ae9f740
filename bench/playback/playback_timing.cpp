// Timing harness (not a test): runs the real window with the memory-only
// recorder at 255 channels, plays at a given speed for a few seconds and
// records when every tick began and how long it took. Prints, per speed:
//   the mean period against interval + mean tick cost (the period the timer
//   promises: it waits the interval after each tick returned), and
//   the 99th percentile of |period - mean period|.
// Usage: playback_timing [seconds per speed, default 5] [speed...]
// (speeds default to 800 and 700, that is 1 ms and 101 ms).
#include "bench_window.h"

#include "paint_box.h"
#include "playback_tick.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Samples
{
    std::vector<Clock::time_point> starts;
    std::vector<double> costs; // ms
};

Samples play(MainWindow &form, int speed, int seconds)
{
    Samples s;
    s.starts.reserve(size_t(seconds) * 2000);
    s.costs.reserve(size_t(seconds) * 2000);
    // The window's own wiring of the tick, with a stopwatch around it.
    form.m_playbackTimer->setOnTimer([&] {
        const auto t0 = Clock::now();
        form.guarded([&] { form.onTick(); });
        s.costs.push_back(ms(Clock::now() - t0));
        s.starts.push_back(t0);
    });
    form.m_speedTrack->setValue(speed);
    form.onSpeedChanged();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    form.m_playButton->click();
    loop.exec();
    form.m_stopButton->click();
    return s;
}

void report(int speed, const Samples &s)
{
    const double interval = rivelta::intervalForSpeed(speed);
    if (s.starts.size() < 3) {
        std::printf("speed %d: only %zu ticks\n", speed, s.starts.size());
        return;
    }
    std::vector<double> periods;
    for (size_t i = 1; i < s.starts.size(); ++i)
        periods.push_back(ms(s.starts[i] - s.starts[i - 1]));
    double mean = 0;
    for (double p : periods)
        mean += p;
    mean /= double(periods.size());
    double cost = 0;
    for (double c : s.costs)
        cost += c;
    cost /= double(s.costs.size());

    std::vector<double> dev;
    for (double p : periods)
        dev.push_back(std::fabs(p - mean));
    std::sort(dev.begin(), dev.end());
    const double p99 = dev[std::min(dev.size() - 1, size_t(std::ceil(0.99 * double(dev.size()))) - 1)];
    const auto [minP, maxP] = std::minmax_element(periods.begin(), periods.end());

    const double expected = interval + cost;
    std::printf("speed %d (interval %.0f ms): %zu ticks\n", speed, interval, s.starts.size());
    std::printf("  mean tick cost            %8.4f ms\n", cost);
    std::printf("  mean period               %8.4f ms\n", mean);
    std::printf("  interval + mean cost      %8.4f ms\n", expected);
    std::printf("  mean period / expected    %8.4f  (%+.2f %%)\n", mean / expected,
                100.0 * (mean / expected - 1.0));
    std::printf("  take-up latency (mean)    %8.4f ms\n", mean - expected);
    std::printf("  |period - mean| p99       %8.4f ms\n", p99);
    std::printf("  period min / max          %8.4f / %.4f ms\n", *minP, *maxP);
    if (qEnvironmentVariableIsSet("PLAYBACK_TIMING_OUTLIERS"))
        for (size_t i = 0; i < periods.size(); ++i)
            if (std::fabs(periods[i] - mean) > 0.5)
                std::printf("    period %zu: %.4f ms (tick cost before it %.4f ms)\n", i + 1, periods[i], s.costs[i]);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    bench::prepareEnvironment(config);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const int seconds = args.isEmpty() ? 5 : std::max(1, args.first().toInt());
    QList<int> speeds;
    for (int i = 1; i < args.size(); ++i)
        speeds << std::clamp(args[i].toInt(), 0, 800);
    if (speeds.isEmpty())
        speeds = {800, 700};

    bench::BenchWindow window;
    if (!window.ready) {
        std::fprintf(stderr, "the window or the recorder is not ready\n");
        return 1;
    }
    std::printf("platform %s, recorder at 255 channels, %d s per speed\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    for (int speed : speeds)
        report(speed, play(*window.form, speed, seconds));
    return 0;
}
