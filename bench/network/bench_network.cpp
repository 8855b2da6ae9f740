// One playback tick is 287 BRX_datain calls (channels 1 to 255, then 1 to 32,
// as the host makes them for a 255-channel plugin); channel 32 ends the frame.
// "Changed" ticks send a packet to a receiver on 127.0.0.1 that a thread drains.
#include "artnet_packet.h"
#include "network_output.h"
#include "sacn_packet.h"

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace brxnet;

namespace {

class DrainingReceiver {
public:
    DrainingReceiver()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            char buf[2048];
            while (!quit_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 50) > 0)
                    recv(fd_, buf, sizeof buf, 0);
            }
        });
    }
    ~DrainingReceiver()
    {
        quit_ = true;
        thread_.join();
        close(fd_);
    }
    Endpoint endpoint() const { return Ipv4Endpoint(INADDR_LOOPBACK, port_); }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

NetworkSettings settingsFor(Protocol p)
{
    NetworkSettings s = DefaultSettings();
    s.configured = true;
    s.protocol = p;
    s.host = "127.0.0.1";
    s.universe = 1;
    return s;
}

void tick(NetworkOutput &out, int declared, uint8_t value)
{
    for (int c = 1; c <= declared; ++c)
        out.channel(c, value);
    for (int c = 1; c <= 32; ++c)
        out.channel(c, value);
}

void runTicks(benchmark::State &state, Protocol p, int declared, bool changed)
{
    DrainingReceiver rx;
    NetworkOutput out;
    out.apply(settingsFor(p), rx.endpoint());
    uint8_t value = 0;
    for (auto _ : state) {
        if (changed)
            value ^= 1;
        tick(out, declared, value);
    }
    const OutputStatus st = out.status();
    state.counters["packets/tick"] = double(st.packetsSent) / double(state.iterations());
    if (!st.lastError.empty())
        state.SkipWithError(st.lastError.c_str());
}

void BM_Tick287_Changed_sACN(benchmark::State &s) { runTicks(s, Protocol::Sacn, 255, true); }
void BM_Tick287_Changed_ArtNet(benchmark::State &s) { runTicks(s, Protocol::ArtNet, 255, true); }
void BM_Tick287_Unchanged_sACN(benchmark::State &s) { runTicks(s, Protocol::Sacn, 255, false); }
void BM_Tick64_Changed_sACN(benchmark::State &s) { runTicks(s, Protocol::Sacn, 32, true); }

// The floor: the same 158 bytes through a bare non-blocking sendto.
void BM_BareSendto(benchmark::State &state)
{
    DrainingReceiver rx;
    const Endpoint to = rx.endpoint();
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    uint8_t packet[158] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(sendto(fd, packet, sizeof packet, MSG_DONTWAIT,
                                        reinterpret_cast<const sockaddr *>(&to.address), to.length));
    close(fd);
}

void BM_BuildSacnPacket(benchmark::State &state)
{
    std::array<uint8_t, sacn::kMaxPacketSize> out{};
    std::array<uint8_t, 32> levels{};
    const sacn::Source source{{}, "Rivelta", 100};
    uint8_t seq = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sacn::BuildDataPacket(out, source, 1, seq++, 0, levels));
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
