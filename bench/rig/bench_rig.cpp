// SPDX-License-Identifier: GPL-3.0-or-later
// The rig preview's drawing cost. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/<dir>/bench/rig/bench_rig
// RigChase is what a playing step costs: the lamps whose level changed are
// repainted over the cached picture (a chase: two lamps a step). RigAllChange
// repaints all 32 lamps every step, the worst a step can ask. RigWholeView is
// an expose or a resize after the first (the picture already scaled), and
// RigScalePicture the one scaling a new size costs. Aim: RigChase and
// RigAllChange at most 0.5 ms a frame.
#include "house_rig.h"
#include "rig_renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

using namespace rivelta;
using bench::housePicture;
using bench::housesRig;
using bench::kPicture;

namespace {

// CPU time of this thread: the machine may be shared, so wall time would
// mostly measure the neighbours.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

OutputFrame chaseFrame(int step)
{
    OutputFrame frame;
    frame.row = step;
    frame.values[size_t(step % kChannels)] = 1;
    return frame;
}

OutputFrame allFrame(int step)
{
    OutputFrame frame;
    frame.row = step;
    for (int c = 0; c < kChannels; ++c)
        frame.values[size_t(c)] = uint8_t(step % 2 ? 1 : 5);
    return frame;
}

struct Scene
{
    explicit Scene(qreal ratio) : image(kPicture, QImage::Format_ARGB32_Premultiplied)
    {
        image.setDevicePixelRatio(ratio);
        renderer.setRig(housesRig());
        renderer.setPicture(housePicture());
        view = QSizeF(kPicture) / ratio;
        QPainter painter(&image);
        renderer.paint(painter, view, darkFrame());
    }
    QImage image;
    RigRenderer renderer;
    QSizeF view;
};

// The steps of a show repainted as the preview does: the changed lamps only.
template<OutputFrame (*frameOf)(int)> void paintSteps(benchmark::State &state)
{
    Scene scene(qreal(state.range(0)));
    OutputFrame shown = darkFrame();
    int step = 0;
    for (auto _ : state) {
        const OutputFrame next = frameOf(++step);
        const double start = threadCpuSeconds();
        const QRegion changed = scene.renderer.changedRegion(scene.view, shown, next);
        {
            QPainter painter(&scene.image);
            scene.renderer.paint(painter, scene.view, next, changed);
        }
        state.SetIterationTime(threadCpuSeconds() - start);
        shown = next;
    }
    state.counters["scalings"] = scene.renderer.pictureScalings();
}

void RigChase(benchmark::State &state)
{
    paintSteps<chaseFrame>(state);
}
BENCHMARK(RigChase)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RigAllChange(benchmark::State &state)
{
    paintSteps<allFrame>(state);
}
BENCHMARK(RigAllChange)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RigWholeView(benchmark::State &state)
{
    Scene scene(qreal(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        {
            QPainter painter(&scene.image);
            scene.renderer.paint(painter, scene.view, chaseFrame(++step));
        }
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}
BENCHMARK(RigWholeView)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RigScalePicture(benchmark::State &state)
{
    Scene scene(1.0);
    int width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 1001 : 1000; // a new size every time
        const QSizeF view(width, width * 9.0 / 16.0);
        const double start = threadCpuSeconds();
        {
            QPainter painter(&scene.image);
            scene.renderer.paint(painter, view, darkFrame());
        }
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}
BENCHMARK(RigScalePicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
