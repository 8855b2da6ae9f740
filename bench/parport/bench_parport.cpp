// SPDX-License-Identifier: GPL-3.0-or-later
// One playback tick of BRX_Parport: the calls the host makes (channels 1-255
// then 1-32, the worst case of 287 calls; or 1-32 twice, the 64 calls this
// plugin really gets), with the lamps changing every tick so every bank is
// written. The port is simulated; "port_ops/frame" counts the register
// operations it saw per tick.
#include "parport_plugin.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace brxparport;

namespace {

// Counts register operations and does nothing else: the plugin's own cost.
struct CountingPort final : parport::Port
{
    size_t ops = 0;
    uint8_t data = 0;
    uint8_t control = 0x0F;
    std::optional<uint8_t> readData() override
    {
        ++ops;
        return data;
    }
    bool writeData(uint8_t v) override
    {
        ++ops;
        benchmark::DoNotOptimize(data = v);
        return true;
    }
    std::optional<uint8_t> readControl() override
    {
        ++ops;
        return control;
    }
    bool writeControl(uint8_t v) override
    {
        ++ops;
        control = v;
        return true;
    }
};

struct Bench
{
    QTemporaryDir tmp;
    std::shared_ptr<CountingPort> port = std::make_shared<CountingPort>();
    std::unique_ptr<ParportPlugin> plugin;

    Bench(RigMode mode, uint32_t pulse)
    {
        const QString conf = tmp.filePath(QStringLiteral("BRX_Parport.conf"));
        QString error;
        if (!saveSettings(conf, {QStringLiteral("/dev/parport0"), mode, pulse}, &error))
            std::abort();
        PortBackends b;
        b.exists = [](const QString &) { return true; };
        b.openPpdev = [this](const QString &) {
            struct Forward final : parport::Port
            {
                std::shared_ptr<CountingPort> p;
                std::optional<uint8_t> readData() override { return p->readData(); }
                bool writeData(uint8_t v) override { return p->writeData(v); }
                std::optional<uint8_t> readControl() override { return p->readControl(); }
                bool writeControl(uint8_t v) override { return p->writeControl(v); }
            };
            auto f = std::make_unique<Forward>();
            f->p = port;
            OpenAttempt a;
            a.port = std::move(f);
            return a;
        };
        b.openDirect = [](uint16_t) { return OpenAttempt{}; };
        plugin = std::make_unique<ParportPlugin>(std::move(b));
        plugin->init(conf);
    }
    ~Bench() { plugin->done(); }
};

void tick(ParportPlugin &p, int32_t firstPass, uint8_t pattern)
{
    // Alternating 0x55 / 0xAA per channel: every bank differs from the last tick.
    for (int32_t ch = 1; ch <= firstPass; ++ch)
        p.datain(ch, (pattern >> (ch & 7)) & 1);
    for (int32_t ch = 1; ch <= 32; ++ch)
        p.datain(ch, (pattern >> (ch & 7)) & 1);
}

void run(benchmark::State &state, RigMode mode, int32_t firstPass, bool change)
{
    Bench b(mode, uint32_t(state.range(0)));
    uint8_t pattern = 0x55;
    tick(*b.plugin, firstPass, pattern);
    b.port->ops = 0;
    for (auto _ : state) {
        if (change)
            pattern = uint8_t(~pattern);
        tick(*b.plugin, firstPass, pattern);
    }
    state.counters["port_ops/frame"] = benchmark::Counter(double(b.port->ops) / double(state.iterations()));
    state.counters["calls/tick"] = firstPass + 32;
}

void BM_Marlex287AllBanks(benchmark::State &s)
{
    run(s, RigMode::Marlex, 255, true);
}
void BM_Marlex64AllBanks(benchmark::State &s)
{
    run(s, RigMode::Marlex, 32, true);
}
void BM_Marlex287Unchanged(benchmark::State &s)
{
    run(s, RigMode::Marlex, 255, false);
}
void BM_Triac287Changed(benchmark::State &s)
{
    run(s, RigMode::Triac, 255, true);
}

} // namespace

// Argument: the pulse length in busy-wait loops (100 is the default, as the
// diagnostic tool waits; 1 leaves almost only the plugin's own work).
BENCHMARK(BM_Marlex287AllBanks)->Arg(1)->Arg(100);
BENCHMARK(BM_Marlex64AllBanks)->Arg(1)->Arg(100);
BENCHMARK(BM_Marlex287Unchanged)->Arg(100);
BENCHMARK(BM_Triac287Changed)->Arg(100);

BENCHMARK_MAIN();
