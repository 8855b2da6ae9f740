// SPDX-License-Identifier: GPL-3.0-or-later
// Scale of the pattern grid. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/<dir>/bench/grid/bench_grid
// Compare the pairs: AppendRow/10 with AppendRow/1000000, PaintView/2 with
// PaintView/1000000, and the MB counter of Memory/2 with Memory/1000000.
#include "draw_grid.h"
#include "pattern.h"
#include "prompter.h"
#include "main_window_test_seam.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

using namespace rivelta;

namespace {

class SilentPrompter : public Prompter
{
public:
    Answer confirm(const QString &) override { return Answer::Cancel; }
    int ask(const QString &, const QStringList &, int) override { return -1; }
    void message(const QString &, const QString &, Icon) override {}
    bool chooseFile(FileDialogState &) override { return false; }
};

RowStore rowsOf(int n)
{
    RowStore rows;
    rows.reserve(n);
    rows.append(QByteArray(kChannels, '1'));
    const QByteArray step = QByteArray("0110") + QByteArray(kChannels - 4, '0');
    for (int r = 1; r < n; ++r)
        rows.append(step);
    return rows;
}

// CPU time of this thread: the machine may be shared, so wall time would
// mostly measure the neighbours.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The pattern alone: selection of the trailing row, no view attached.
void AppendRowCore(benchmark::State &state)
{
    const int n = int(state.range(0));
    constexpr int kAppends = 1024;
    for (auto _ : state) {
        Pattern pattern;
        pattern.replaceRows(rowsOf(n));
        const double start = threadCpuSeconds();
        for (int i = 0; i < kAppends; ++i)
            pattern.selectCell(pattern.rowCount() - 1, i % kChannels);
        state.SetIterationTime((threadCpuSeconds() - start) / kAppends);
        benchmark::DoNotOptimize(pattern.rowCount());
    }
}
BENCHMARK(AppendRowCore)->Arg(10)->Arg(1000000)->UseManualTime()->Iterations(300);

// Appending through the real path: selection of the trailing row, with the
// grid following the row count and scrolling to the new row.
void AppendRow(benchmark::State &state)
{
    const int n = int(state.range(0));
    constexpr int kAppends = 1024;
    for (auto _ : state) {
        Pattern pattern;
        DrawGrid grid;
        grid.resize(506, 264);
        grid.show();
        QObject::connect(&pattern, &Pattern::rowCountChanged, &grid, &DrawGrid::setRowCount);
        QObject::connect(&pattern, &Pattern::rowAppended, &grid, [&grid](int rows) {
            grid.setTopRow(rows - std::min(grid.visibleRowCount(), rows - grid.topRow()));
        });
        pattern.replaceRows(rowsOf(n));
        const double start = threadCpuSeconds();
        for (int i = 0; i < kAppends; ++i)
            pattern.selectCell(pattern.rowCount() - 1, i % kChannels);
        state.SetIterationTime((threadCpuSeconds() - start) / kAppends);
        benchmark::DoNotOptimize(pattern.rowCount());
    }
}
BENCHMARK(AppendRow)->Arg(10)->Arg(1000000)->UseManualTime()->Iterations(300);

// One paint of the designed window's grid view, rendered into an image.
void PaintView(benchmark::State &state)
{
    const int n = int(state.range(0));
    SilentPrompter prompter;
    MainWindow form(&prompter);
    form.show();
    QCoreApplication::processEvents();
    DrawGrid *grid = seam(form).grid();
    seam(form).pattern().replaceRows(rowsOf(n));
    grid->setTopRow(state.range(1) ? n / 2 : 0);
    QWidget *view = grid->viewport();
    QImage image(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows_in_view"] = std::min(n - grid->topRow(), grid->visibleRowCount() + 1);
}
// Second argument: 0 views the top (the header and the first rows), 1 the middle.
// {18, 0} fills the view as {1000000, 0} does: the pair that differs in n only.
BENCHMARK(PaintView)
    ->Args({2, 0})
    ->Args({18, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

// The same paint with as many rows in view in both cases: only n differs.
void PaintTwoRows(benchmark::State &state)
{
    const int n = int(state.range(0));
    SilentPrompter prompter;
    MainWindow form(&prompter);
    form.show();
    QCoreApplication::processEvents();
    DrawGrid *grid = seam(form).grid();
    seam(form).pattern().replaceRows(rowsOf(n));
    grid->setTopRow(n - 2);
    QWidget *view = grid->viewport();
    QImage image(view->width(), 2 * DrawGrid::kPitch, QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&image, QPoint(), QRegion(0, 0, view->width(), 2 * DrawGrid::kPitch));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PaintTwoRows)->Arg(2)->Arg(1000000)->Unit(benchmark::kMicrosecond);

size_t heapBytes()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

size_t rssBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// What a pattern of n rows of 32 characters adds to the process.
void Memory(benchmark::State &state)
{
    const int n = int(state.range(0));
    double heapMB = 0;
    double rssMB = 0;
    for (auto _ : state) {
        const size_t heap0 = heapBytes();
        const size_t rss0 = rssBytes();
        auto pattern = std::make_unique<Pattern>();
        pattern->replaceRows(rowsOf(n));
        heapMB = double(heapBytes() - heap0) / 1e6;
        rssMB = double(rssBytes() - rss0) / 1e6;
        benchmark::DoNotOptimize(pattern->rowCount());
    }
    state.counters["heap_MB"] = heapMB;
    state.counters["rss_MB"] = rssMB;
}
BENCHMARK(Memory)->Arg(2)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The window saves its settings at destruction: keep them out of the user's.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
