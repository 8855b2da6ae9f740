// SPDX-License-Identifier: GPL-3.0-or-later
// One playback tick as the host makes it for a 32-channel plugin: channels 1
// to 32 twice, channel 32 ending the frame. "Changed" ticks alternate two
// steps, so every tick hands a frame on; "Unchanged" ticks repeat one step.
// BRX_Network sends sACN to a receiver on 127.0.0.1 that a thread drains;
// BRX_OLA hands its frames to a real olad (or, without one, to nobody).
// BM_*_GetStatus: one BRX_getstatus call, which the host makes at most once a
// second between two ticks.
#include "brx_plugin.h"
#include "draining_receiver.h"
#include "olad_sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <dlfcn.h>

namespace {

struct Plugin
{
    void *lib = nullptr;
    BRX_datain_fn datain = nullptr;
    BRX_done_fn done = nullptr;
    BRX_getstatus_fn getstatus = nullptr;

    explicit Plugin(const char *path)
    {
        lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
        reinterpret_cast<BRX_init_fn>(dlsym(lib, "BRX_init"))();
        datain = reinterpret_cast<BRX_datain_fn>(dlsym(lib, "BRX_datain"));
        done = reinterpret_cast<BRX_done_fn>(dlsym(lib, "BRX_done"));
        getstatus = reinterpret_cast<BRX_getstatus_fn>(dlsym(lib, "BRX_getstatus"));
    }
    ~Plugin()
    {
        done();
        dlclose(lib);
    }
};

void tick(BRX_datain_fn datain, uint8_t value)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 1; c <= 32; ++c)
            datain(c, uint8_t(c == 1 ? value : 1));
}

void runTicks(benchmark::State &state, const char *path, bool changed)
{
    Plugin plugin(path);
    uint8_t value = 0;
    for (auto _ : state) {
        if (changed)
            value ^= 1;
        tick(plugin.datain, value);
    }
}

// After a tick, so the status has a frame behind it.
void runGetStatus(benchmark::State &state, const char *path)
{
    Plugin plugin(path);
    tick(plugin.datain, 1);
    char line[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(plugin.getstatus(line, int32_t(sizeof line)));
        benchmark::ClobberMemory();
    }
    state.SetLabel(line);
}

const char *const kNetwork = RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so";
const char *const kOla = RIVELTA_PLUGIN_OUT_DIR "/BRX_OLA.so";

void BM_Network_TickChanged(benchmark::State &s)
{
    runTicks(s, kNetwork, true);
}
void BM_Network_TickUnchanged(benchmark::State &s)
{
    runTicks(s, kNetwork, false);
}
void BM_OLA_TickChanged(benchmark::State &s)
{
    runTicks(s, kOla, true);
}
void BM_OLA_TickUnchanged(benchmark::State &s)
{
    runTicks(s, kOla, false);
}
void BM_Network_GetStatus(benchmark::State &s)
{
    runGetStatus(s, kNetwork);
}
void BM_OLA_GetStatus(benchmark::State &s)
{
    runGetStatus(s, kOla);
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

BENCHMARK(BM_Network_TickChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OLA_TickChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Network_TickUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OLA_TickUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Network_GetStatus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OLA_GetStatus)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    const QString network = oladtest::EnterPrivateNetwork();
    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir().mkpath(config.filePath("Rivelta"));
    writeFile(config.filePath("Rivelta/BRX_Network.conf"),
              "version=1\nprotocol=sacn\ndelivery=unicast\nhost=127.0.0.1\nuniverse=1\nstart=1\n"
              "values=levels\ninterface=\ncid=01234567-89ab-cdef-0123-456789abcdef\n");
    writeFile(config.filePath("Rivelta/BRX_OLA.conf"), "version=1\nuniverse=1\nstart=1\nvalues=levels\n");

    oladtest::OladSandbox olad;
    if (!network.isEmpty())
        std::fprintf(stderr, "olad away (no private network: %s)\n", qPrintable(network));
    else if (!olad.start() || !olad.patchDummy(1))
        std::fprintf(stderr, "olad away: %s\n", qPrintable(olad.error()));
    else
        std::fprintf(stderr, "olad running in a private network namespace, universe 1 patched\n");
    DrainingReceiver sacn(5568); // sACN's port on 127.0.0.1, read and thrown away

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    olad.kill();
    return 0;
}
