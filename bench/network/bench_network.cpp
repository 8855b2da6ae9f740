// SPDX-License-Identifier: GPL-3.0-or-later
// One playback tick is 287 BRX_datain calls (channels 1 to 255, then 1 to 32,
// as the host makes them for a 255-channel plugin); channel 32 ends the frame.
// "Changed" ticks send a packet to a receiver on 127.0.0.1 that a thread drains.
#include "artnet_packet.h"
#include "draining_receiver.h"
#include "network_output.h"
#include "sacn_packet.h"

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace brxnet;

namespace {

// The host here is only the text of the setting; runTicks passes the address and the receiver's
// port to apply() separately.
NetworkSettings settingsFor(Protocol p)
{
    NetworkSettings s = defaultSettings();
    s.configured = true;
    s.protocol = p;
    s.host = "127.0.0.1";
    s.universe = 1;
    return s;
}

// The second pass always covers channels 1 to 32, so declared = 255 makes 287 calls and declared =
// 32 makes 64.
void tick(NetworkOutput &out, int declared, uint8_t value)
{
    for (int c = 1; c <= declared; ++c)
        out.channel(c, value);
    for (int c = 1; c <= 32; ++c)
        out.channel(c, value);
}

// rx is declared before out and so destroyed after it: the receiver keeps draining until the
// output is gone.
void runTicks(benchmark::State &state, Protocol p, int declared, bool changed)
{
    DrainingReceiver rx;
    NetworkOutput out;
    out.apply(settingsFor(p), ipv4Endpoint(INADDR_LOOPBACK, rx.port()));
    uint8_t value = 0;
    for (auto _ : state) {
        // Flipping the lowest bit gives 1, 0, 1 and so on, so each tick differs from the one
        // before. Without it the value stays 0 throughout.
        if (changed)
            value ^= 1;
        tick(out, declared, value);
    }
    // Read after the loop, so the status call is not part of the measured time. 500 packets over
    // 1000 ticks would show as 0.5.
    const OutputStatus st = out.status();
    state.counters["packets/tick"] = double(st.packetsSent) / double(state.iterations());
    // A recorded send error marks the run as failed, so its time is not taken for that of a
    // working output.
    if (!st.lastError.empty())
        state.SkipWithError(st.lastError.c_str());
}

void BM_Tick287_Changed_sACN(benchmark::State &s)
{
    runTicks(s, Protocol::Sacn, 255, true);
}
void BM_Tick287_Changed_ArtNet(benchmark::State &s)
{
    runTicks(s, Protocol::ArtNet, 255, true);
}
void BM_Tick287_Unchanged_sACN(benchmark::State &s)
{
    runTicks(s, Protocol::Sacn, 255, false);
}
void BM_Tick64_Changed_sACN(benchmark::State &s)
{
    runTicks(s, Protocol::Sacn, 32, true);
}

// The floor: the same 158 bytes through a bare non-blocking sendto.
void BM_BareSendto(benchmark::State &state)
{
    DrainingReceiver rx;
    const Endpoint to = ipv4Endpoint(INADDR_LOOPBACK, rx.port());
    // Non-blocking, so a full send buffer makes sendto return an error at once rather than adding
    // waiting time to the figure.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    uint8_t packet[158] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(sendto(fd, packet, sizeof packet, MSG_DONTWAIT,
                                        reinterpret_cast<const sockaddr *>(&to.address), to.length));
    close(fd);
}

// Measures building alone, with no socket involved. The sequence number is a uint8_t and wraps
// from 255 to 0, as sACN sequence numbers do.
void BM_BuildSacnPacket(benchmark::State &state)
{
    std::array<uint8_t, sacn::kMaxPacketSize> out{};
    std::array<uint8_t, 32> levels{};
    const sacn::Source source{{}, "Rivelta", 100};
    uint8_t seq = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sacn::buildDataPacket(out, source, 1, seq++, 0, levels));
        // Makes the compiler assume memory is read here, so the packet's bytes are really written
        // on each pass.
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Tick287_Changed_sACN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick287_Changed_ArtNet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick287_Unchanged_sACN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick64_Changed_sACN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSendto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSacnPacket)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
