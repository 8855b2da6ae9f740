// SPDX-License-Identifier: GPL-3.0-or-later
// Row commands on a pattern of 1,000,000 rows, and their undo:
//   build/<dir>/bench/editing/bench_editing
// InsertTop, Delete500k and Paste10k each time the command alone, their Undo
// twins the undo alone. FlatMemmove32MB moves the bytes of a million rows in
// one block: the floor any row store pays for an insert at the top. The
// undo_MB counter of Delete500k is the heap the undo step holds: it should be
// the deleted rows (500,000 x 32 bytes = 16 MB), not a copy of the pattern.
#include "pattern.h"
#include "pattern_editor.h"
#include "row_clipboard.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace rivelta;

namespace {

constexpr int kRows = 1'000'000;

struct LongPattern
{
    LongPattern()
    {
        RowStore rows;
        rows.reserve(kRows);
        rows.append(QByteArray(kChannels, '1'));
        for (int r = 1; r < kRows; ++r)
            rows.append(QByteArray::number(r).leftJustified(kChannels, '0'));
        pattern.replaceRows(std::move(rows));
        editor.forget();
    }
    Pattern pattern;
    PatternEditor editor{pattern};
};

double heapBytes()
{
    return double(mallinfo2().uordblks + mallinfo2().hblkhd);
}

// One command timed; its undo (or redo) runs untimed, so every iteration
// starts from the same million rows.
template<typename Command> void timeCommand(benchmark::State &state, Command command)
{
    LongPattern p;
    for (auto _ : state) {
        command(p.editor);
        state.PauseTiming();
        p.editor.stack().undo();
        state.ResumeTiming();
    }
    state.counters["rows"] = p.pattern.rowCount();
}

template<typename Command> void timeUndo(benchmark::State &state, Command command)
{
    LongPattern p;
    for (auto _ : state) {
        state.PauseTiming();
        command(p.editor);
        state.ResumeTiming();
        p.editor.stack().undo();
    }
    state.counters["rows"] = p.pattern.rowCount();
}

void insertTop(PatternEditor &e)
{
    e.insertRowAbove({1, 1});
}
void delete500k(PatternEditor &e)
{
    e.deleteRows({1, 500'000});
}

const QByteArray &pasteText()
{
    static const QByteArray text = [] {
        RowStore rows;
        for (int r = 0; r < 10'000; ++r)
            rows.append("1" + QByteArray::number(r % 10).repeated(kChannels - 1));
        return clipboardText(rows, 0, rows.size());
    }();
    return text;
}

void paste10k(PatternEditor &e)
{
    e.paste(1, pasteText());
}

} // namespace

static void BM_FlatMemmove32MB(benchmark::State &state)
{
    std::vector<char> rows(size_t(kRows + 1) * kChannels, '0');
    for (auto _ : state) {
        std::memmove(rows.data() + kChannels, rows.data(), size_t(kRows) * kChannels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlatMemmove32MB)->Unit(benchmark::kMillisecond);

static void BM_InsertTop(benchmark::State &state)
{
    timeCommand(state, insertTop);
}
static void BM_InsertTopUndo(benchmark::State &state)
{
    timeUndo(state, insertTop);
}
BENCHMARK(BM_InsertTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertTopUndo)->Unit(benchmark::kMillisecond);

static void BM_Delete500k(benchmark::State &state)
{
    timeCommand(state, delete500k);
    // The heap an undo step of this delete holds, beside the rows it took.
    LongPattern p;
    const double before = heapBytes();
    delete500k(p.editor);
    const double removed = 500'000.0 * kChannels;
    state.counters["undo_MB"] = (heapBytes() - before + removed) / 1e6;
    state.counters["deleted_rows_MB"] = removed / 1e6;
}
static void BM_Delete500kUndo(benchmark::State &state)
{
    timeUndo(state, delete500k);
}
BENCHMARK(BM_Delete500k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete500kUndo)->Unit(benchmark::kMillisecond);

static void BM_Paste10k(benchmark::State &state)
{
    timeCommand(state, paste10k);
}
static void BM_Paste10kUndo(benchmark::State &state)
{
    timeUndo(state, paste10k);
}
BENCHMARK(BM_Paste10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste10kUndo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
