// SPDX-License-Identifier: GPL-3.0-or-later
// BRX_Network under real playback pacing: 3,000 ticks one millisecond apart
// (the fastest speed), each a changed frame as the host sends it to a
// 32-channel plugin (channels 1 to 32, twice). Prints what one tick costs the
// caller, how often the plugin's worker thread woke, and what went out.
//
//   network_paced [ticks] [changed|unchanged] [max frame rate, 0: standard]
//
// Wake-ups are the worker's voluntary context switches (Linux: read from
// /proc), so the figure means the same for any version of the engine.
#include "draining_receiver.h"
#include "network_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace brxnet;

namespace {

std::set<int> threadIds()
{
    std::set<int> ids;
    if (DIR *d = opendir("/proc/self/task")) {
        while (const dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                ids.insert(std::atoi(e->d_name));
        closedir(d);
    }
    return ids;
}

long voluntarySwitches(int tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

void sleepUntil(timespec &next, long stepNs)
{
    next.tv_nsec += stepNs;
    while (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::size_t(p * double(v.size() - 1))];
}

} // namespace

int main(int argc, char **argv)
{
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 3000;
    const bool changed = !(argc > 2 && std::strcmp(argv[2], "unchanged") == 0);
    const int maxRate = argc > 3 ? std::atoi(argv[3]) : 0;

    DrainingReceiver rx;
    const std::set<int> before = threadIds();
    NetworkOutput out;
    int worker = -1;
    for (int id : threadIds())
        if (!before.count(id))
            worker = id;

    NetworkSettings s = defaultSettings();
    s.configured = true;
    s.host = "127.0.0.1";
    s.maxFrameRate = maxRate;
    out.apply(s, ipv4Endpoint(INADDR_LOOPBACK, rx.port()));

    std::vector<double> costUs;
    costUs.reserve(std::size_t(ticks));
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long wakeStart = voluntarySwitches(worker);
    for (int t = 0; t < ticks; ++t) {
        sleepUntil(next, 1000000L);
        const uint8_t value = changed ? uint8_t(t & 1) : 1;
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 2; ++pass)
            for (int c = 1; c <= 32; ++c)
                out.channel(c, value);
        costUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const long wakeups = voluntarySwitches(worker) - wakeStart;
    const OutputStatus st = out.status();
    double sum = 0;
    for (double c : costUs)
        sum += c;
    std::printf("max rate %d: %d %s ticks: worker wake-ups %ld, packets %llu, tick cost us mean %.1f median %.1f p90 "
                "%.1f%s%s\n",
                maxRate, ticks, changed ? "changed" : "unchanged", wakeups, (unsigned long long)st.packetsSent,
                sum / double(costUs.size()), percentile(costUs, 0.5), percentile(costUs, 0.9),
                st.lastError.empty() ? "" : ", last error: ", st.lastError.c_str());
    return 0;
}
