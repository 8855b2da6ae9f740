// SPDX-License-Identifier: GPL-3.0-or-later
// The host's share of a playback tick: sendChannel into a plugin that only
// stores the value. The host looks each entry point up once, at load;
// BM_DatainLookedUpByName shows what a lookup by name at every call would
// cost beside it. The worst tick is a plugin of 255 channels: 255 + 32 calls.
#include "plugin_host.h"
#include "plugin_library.h"

#include <brx_plugin.h>

#include <benchmark/benchmark.h>

#include <QString>

using namespace rivelta;

namespace {

PluginHost g_host;

bool loadRecorder(int channels)
{
    g_host.freeAll();
    qputenv("RIVELTA_RECORDER_CHANNELS", QByteArray::number(channels));
    return g_host.load(QStringLiteral(BENCH_RECORDER));
}

void BM_SendChannel(benchmark::State &state)
{
    if (!loadRecorder(32)) {
        state.SkipWithError("cannot load the recorder");
        return;
    }
    int32_t channel = 1;
    for (auto _ : state) {
        g_host.sendChannel(1, channel, 1);
        channel = channel == 32 ? 1 : channel + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendChannel);

// One tick as playback sends it: channels 1 to the plugin's count, then 1 to 32.
void BM_WorstTick(benchmark::State &state)
{
    if (!loadRecorder(255)) {
        state.SkipWithError("cannot load the recorder");
        return;
    }
    const int32_t count = g_host.channelCount(1);
    for (auto _ : state) {
        for (int32_t c = 1; c <= count; ++c)
            g_host.sendChannel(1, c, uint8_t(c & 1));
        for (int32_t c = 1; c <= 32; ++c)
            g_host.sendChannel(1, c, uint8_t(c & 1));
    }
    state.SetItemsProcessed(state.iterations() * (count + 32));
    state.counters["calls"] = count + 32;
}
BENCHMARK(BM_WorstTick)->Unit(benchmark::kMicrosecond);

// Baseline: the plugin called straight through a pointer, nothing else.
void BM_DatainCachedPointer(benchmark::State &state)
{
    PluginLibrary library;
    if (!loadRecorder(32) || !library.load(BENCH_RECORDER)) {
        state.SkipWithError("cannot load the recorder");
        return;
    }
    const auto datain = reinterpret_cast<BRX_datain_fn>(library.symbol("BRX_datain"));
    int32_t channel = 1;
    for (auto _ : state) {
        datain(channel, 1);
        channel = channel == 32 ? 1 : channel + 1;
    }
    library.unload();
}
BENCHMARK(BM_DatainCachedPointer);

// What the host would pay if it looked BRX_datain up by name at every call.
void BM_DatainLookedUpByName(benchmark::State &state)
{
    PluginLibrary library;
    if (!loadRecorder(32) || !library.load(BENCH_RECORDER)) {
        state.SkipWithError("cannot load the recorder");
        return;
    }
    int32_t channel = 1;
    for (auto _ : state) {
        const auto datain = reinterpret_cast<BRX_datain_fn>(library.symbol("BRX_datain"));
        datain(channel, 1);
        channel = channel == 32 ? 1 : channel + 1;
    }
    library.unload();
}
BENCHMARK(BM_DatainLookedUpByName);

// No plugin in the slot: what a tick costs the host when nothing is loaded.
void BM_SendChannelEmptySlot(benchmark::State &state)
{
    g_host.freeAll();
    for (auto _ : state)
        g_host.sendChannel(1, 1, 1);
}
BENCHMARK(BM_SendChannelEmptySlot);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_host.freeAll();
    return 0;
}
