// The host's share of a playback tick: SendChannel into a plugin that only
// stores the value, with the entry point looked up by name at every call.
// The worst tick is a plugin of 255 channels: 255 + 32 calls.
#include "plugin_host.h"
#include "plugin_library.h"

#include <brx_plugin.h>

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdlib>

using namespace rivelta;

namespace {

bool loadRecorder(int channels)
{
    FreePlugins();
    qputenv("RIVELTA_RECORDER_CHANNELS", QByteArray::number(channels));
    return LoadPlugin(QStringLiteral(BENCH_RECORDER));
}

void BM_SendChannel(benchmark::State &state)
{
    if (!loadRecorder(32)) {
        state.SkipWithError("cannot load the recorder");
        return;
    }
    int32_t channel = 1;
    for (auto _ : state) {
        SendChannel(1, channel, 1);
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
    const int32_t count = PluginChannelCount(1);
    for (auto _ : state) {
        for (int32_t c = 1; c <= count; ++c)
            SendChannel(1, c, uint8_t(c & 1));
        for (int32_t c = 1; c <= 32; ++c)
            SendChannel(1, c, uint8_t(c & 1));
    }
    state.SetItemsProcessed(state.iterations() * (count + 32));
    state.counters["calls"] = count + 32;
}
BENCHMARK(BM_WorstTick)->Unit(benchmark::kMicrosecond);

// Baseline for the ratio: the same plugin called through a pointer looked up
// once, as the host would if it cached entry points.
void BM_DatainCachedPointer(benchmark::State &state)
{
    PluginLibrary library;
    if (!loadRecorder(32) || !library.load(QStringLiteral(BENCH_RECORDER))) {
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

// No plugin in the slot: what a tick costs the host when nothing is loaded.
void BM_SendChannelEmptySlot(benchmark::State &state)
{
    FreePlugins();
    for (auto _ : state)
        SendChannel(1, 1, 1);
}
BENCHMARK(BM_SendChannelEmptySlot);

} // namespace

int main(int argc, char **argv)
{
    ResetPlugins();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreePlugins();
    return 0;
}
