// SPDX-License-Identifier: GPL-3.0-or-later
// A 32-channel output plugin for the timing harness: it notes the monotonic
// clock at the first BRX_datain of every tick (a tick makes 32 + 32 calls)
// and, in BRX_done, writes the moments to the file named by
// RIVELTA_TICK_STAMPS, one number of nanoseconds a line. With
// RIVELTA_TICK_CLOCK=realtime it notes the wall clock instead (nanoseconds
// since 1970), for the schedule of a show.
#include <brx_plugin.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

constexpr int kCallsPerTick = 64;
std::vector<long long> g_stamps;
long long g_calls = 0;
clockid_t g_clock = CLOCK_MONOTONIC;

long long nowNs()
{
    timespec t{};
    clock_gettime(g_clock, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

} // namespace

BRX_API uint8_t BRX_getnch(void)
{
    return 32;
}
BRX_API const char *BRX_getname(void)
{
    return "Tick stamps";
}

BRX_API void BRX_init(void)
{
    g_stamps.reserve(2'000'000); // no allocation while ticking
    const char *clock = std::getenv("RIVELTA_TICK_CLOCK");
    if (clock && std::string_view(clock) == "realtime")
        g_clock = CLOCK_REALTIME;
}

BRX_API void BRX_CDECL BRX_datain(int32_t, uint8_t)
{
    if (g_calls++ % kCallsPerTick == 0 && g_stamps.size() < g_stamps.capacity())
        g_stamps.push_back(nowNs());
}

BRX_API void BRX_done(void)
{
    const char *path = std::getenv("RIVELTA_TICK_STAMPS");
    if (!path)
        return;
    if (std::FILE *f = std::fopen(path, "w")) {
        for (long long t : g_stamps)
            std::fprintf(f, "%lld\n", t);
        std::fclose(f);
    }
}
