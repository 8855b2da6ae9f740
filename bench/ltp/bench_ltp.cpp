// SPDX-License-Identifier: GPL-3.0-or-later
// Load and save of 1,000,000-row pattern files against raw reads and writes of
// the same bytes, and a 10,000,000-row load to show the growth is linear.
// Files go to $BENCH_LTP_DIR, else the system's temporary folder.
#include "error.h"
#include "ltp_file.h"
#include "pattern.h"
#include "random_rows.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <sys/resource.h>
#include <unistd.h>

using namespace rivelta;

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir(qEnvironmentVariable("BENCH_LTP_DIR", QDir::tempPath()) + "/bench_ltp-XXXXXX");
    return dir;
}

const LtpSettings kSettings{1, 2, 700};
constexpr unsigned kSeed = 42;

// The pattern file of n rows, written once per run.
const QString &fileOf(int n)
{
    static std::map<int, QString> files;
    auto it = files.find(n);
    if (it == files.end()) {
        const QString path = workDir().filePath(QString("rows%1.LTP").arg(n));
        saveLtpFile(path, randomRows(n, kSeed), kSettings);
        it = files.emplace(n, path).first;
    }
    return it->second;
}

const RowStore &rowsOf(int n)
{
    static std::map<int, RowStore> stores;
    auto it = stores.find(n);
    if (it == stores.end())
        it = stores.emplace(n, randomRows(n, kSeed)).first;
    return it->second;
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void setBytes(benchmark::State &state, const QString &path)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}

void BM_RawRead(benchmark::State &state)
{
    const QString &path = fileOf(int(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    setBytes(state, path);
}

// The floor of any reader: the bytes through one reused 1 MiB buffer.
void BM_RawReadPieces(benchmark::State &state)
{
    const QString &path = fileOf(int(state.range(0)));
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        while (f.read(buf.data(), buf.size()) > 0)
            benchmark::DoNotOptimize(buf.data());
    }
    setBytes(state, path);
}

void BM_Load(benchmark::State &state)
{
    const QString &path = fileOf(int(state.range(0)));
    for (auto _ : state) {
        LtpContent c = readLtpFile(path);
        benchmark::DoNotOptimize(c.rows.size());
    }
    setBytes(state, path);
    state.counters["peak_rss_MB"] = peakRssMb();
}

// The whole window-side load: read, apply settings, replace the rows.
void BM_LoadIntoPattern(benchmark::State &state)
{
    const QString &path = fileOf(int(state.range(0)));
    Pattern pattern;
    pattern.buildDefault();
    for (auto _ : state) {
        applyLtpContent(pattern, readLtpFile(path), [] {});
        benchmark::DoNotOptimize(pattern.rowCount());
    }
    setBytes(state, path);
}

void BM_RawWrite(benchmark::State &state)
{
    const QByteArray bytes = ltpText(rowsOf(int(state.range(0))), kSettings);
    const QString path = workDir().filePath("raw.LTP");
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The same bytes through the same safe replacement (new file, sync, rename).
void BM_RawWriteReplacing(benchmark::State &state)
{
    const QByteArray bytes = ltpText(rowsOf(int(state.range(0))), kSettings);
    const QString path = workDir().filePath("raw.LTP");
    for (auto _ : state) {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Save(benchmark::State &state)
{
    const RowStore &rows = rowsOf(int(state.range(0)));
    const QString path = workDir().filePath("saved.LTP");
    for (auto _ : state)
        saveLtpFile(path, rows, kSettings);
    setBytes(state, path);
}

// A target with a second hard link is written in place, its old bytes kept
// in memory: beside BM_Save, the cost of that way.
void BM_SaveInPlace(benchmark::State &state)
{
    const RowStore &rows = rowsOf(int(state.range(0)));
    const QString path = workDir().filePath("linked.LTP");
    saveLtpFile(path, rows, kSettings);
    ::link(QFile::encodeName(path).constData(), QFile::encodeName(workDir().filePath("linked-hard.LTP")).constData());
    for (auto _ : state)
        saveLtpFile(path, rows, kSettings);
    setBytes(state, path);
}

// A 200 MB file of "0" lines (100,000,001 rows) is refused once the row past
// the playable ones is met: time and peak memory of that refusal.
void BM_RefuseHugeFile(benchmark::State &state)
{
    const QString path = workDir().filePath("huge.LTP");
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        const QByteArray piece = QByteArray("0\n").repeated(1 << 20);
        for (int i = 0; i < 100; ++i)
            f.write(piece);
        f.write("0\n0\n");
    }
    for (auto _ : state) {
        try {
            readLtpFile(path);
            state.SkipWithError("the huge file was loaded");
        } catch (const Error &) {}
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
    state.counters["peak_rss_MB"] = peakRssMb();
}

// The reader's own work, from bytes already in memory.
void BM_Parse(benchmark::State &state)
{
    const QByteArray bytes = ltpText(rowsOf(int(state.range(0))), kSettings);
    for (auto _ : state) {
        LtpContent c = parseLtp(bytes);
        benchmark::DoNotOptimize(c.rows.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_BuildText(benchmark::State &state)
{
    const RowStore &rows = rowsOf(int(state.range(0)));
    for (auto _ : state) {
        QByteArray text = ltpText(rows, kSettings);
        benchmark::DoNotOptimize(text.data());
    }
}

constexpr int kMillion = 1000000;

} // namespace

BENCHMARK(BM_RawRead)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadPieces)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIntoPattern)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteReplacing)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInPlace)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildText)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawReadPieces)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefuseHugeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
