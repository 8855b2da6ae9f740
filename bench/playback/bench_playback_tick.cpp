// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one playback tick in the real window, with the memory-only
// recorder at 255 channels (255 + 32 calls of BRX_datain), split into its
// parts side by side: the two output passes, the strip repaint, the strip's
// drawing alone into an image, and the whole tick as the timer runs it.
#include "bench_window.h"
#include "main_window_test_seam.h"

#include "draw_grid.h"
#include "output_strip.h"
#include "output_strip_widget.h"
#include "show_engine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

bench::BenchWindow *g_window = nullptr;

bool ready(benchmark::State &state)
{
    if (!g_window || !g_window->ready)
        state.SkipWithError("the window or the recorder is not ready");
    return g_window && g_window->ready;
}

void BM_OutputPasses(benchmark::State &state)
{
    if (!ready(state))
        return;
    rivelta::ShowEngine &engine = seam(*g_window->form).engine();
    for (auto _ : state)
        engine.playSteps(1);
}
BENCHMARK(BM_OutputPasses)->Unit(benchmark::kMicrosecond);

void BM_StripRepaint(benchmark::State &state)
{
    if (!ready(state))
        return;
    QWidget *strip = seam(*g_window->form).outputStrip();
    for (auto _ : state)
        strip->repaint();
}
BENCHMARK(BM_StripRepaint)->Unit(benchmark::kMicrosecond);

void BM_StripIntoImage(benchmark::State &state)
{
    if (!ready(state))
        return;
    const rivelta::MainWindowTestSeam form = seam(*g_window->form);
    const rivelta::DrawGrid *grid = form.grid();
    QImage image(form.outputStrip()->size(), QImage::Format_RGB32);
    const rivelta::OutputStrip strip(form.engine().lastFrame(), [grid](int x) { return grid->columnAtX(x); });
    for (auto _ : state) {
        QPainter painter(&image);
        strip.paintFull(painter, image.width(), image.height());
    }
    state.counters["width"] = image.width();
}
BENCHMARK(BM_StripIntoImage)->Unit(benchmark::kMicrosecond);

void BM_WholeTick(benchmark::State &state)
{
    if (!ready(state))
        return;
    const rivelta::MainWindowTestSeam form = seam(*g_window->form);
    for (auto _ : state)
        form.tick();
}
BENCHMARK(BM_WholeTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    bench::prepareEnvironment(config);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        bench::BenchWindow window;
        g_window = &window;
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
