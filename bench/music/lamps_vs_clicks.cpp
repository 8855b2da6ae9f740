// SPDX-License-Identifier: GPL-3.0-or-later
#include "lamps_vs_clicks.h"

#include "loopback_receiver.h"
#include "monitor_recorder.h"
#include "wire_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rivelta::bench {
namespace {

using namespace audio::testing;
using std::chrono::milliseconds;

constexpr uint16_t kSacnPort = 5568;

// Carries a wall-clock time over to the steady clock by the present distance between the two. With
// steady at 100 s and wall at 1000 s the offset is -900 s, so a packet stamped 999.5 s becomes
// 99.5 s. The offset is taken anew on each call, so it follows adjustments of the wall clock
// between packets.
ClockTime monotonicOf(std::chrono::system_clock::time_point wall)
{
    const auto offset =
        std::chrono::steady_clock::now().time_since_epoch() - std::chrono::system_clock::now().time_since_epoch();
    return ClockTime(std::chrono::duration_cast<ClockDuration>(wall.time_since_epoch() + offset));
}

// The division takes the count as nanoseconds: 2,500,000 gives 2.5.
double toMs(ClockDuration d)
{
    return double(d.count()) / 1e6;
}

} // namespace

// Destroying a std::thread that is still joinable ends the program, so the thread is joined here
// even if the caller never called stop().
LampWatcher::~LampWatcher()
{
    stop();
}

// The socket is bound on the caller's thread, so a failure can be returned before any thread
// exists. The lambda shares ownership of the receiver, which keeps it alive after start() returns.
QString LampWatcher::start()
{
    auto rx = std::make_shared<LoopbackReceiver>(kSacnPort);
    if (!rx->isBound())
        return rx->error();
    m_thread = std::thread([this, rx] {
        QByteArray last;
        for (bool ending = false; !ending;) {
            // The flag is read before the queue, so a stop that arrives during the inner loop
            // still gets one more pass, with the longer wait of 200 ms.
            ending = m_stop.load();
            // Once told to stop, what is queued is read until a pause.
            while (const auto p = rx->receive(ending ? 200 : 20)) {
                const ClockTime at = monotonicOf(p->at);
                if (!m_first)
                    m_first = at;
                // Only the first two levels are compared, and last starts empty, so the first
                // packet that carries levels is noted as a change too. Later repeats of the same
                // levels are not.
                const QByteArray levels = wire::sacn(p->bytes).levels.left(2);
                if (levels != last)
                    m_changes.push_back(at);
                last = levels;
            }
        }
    });
    return {};
}

// The thread fills m_changes and m_first without a lock; the join is what lets the caller read
// them afterwards. A second call finds nothing to join and does no harm.
void LampWatcher::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

LampClickRun lampsAgainstClicks(const MonitorRecorder &recorder, const ClickTrack &track,
                                const std::vector<ClockTime> &changes, ClockDuration playedFrom, ClockDuration settle)
{
    LampClickRun run;
    const std::vector<int64_t> onsets = recorder.onsets(track.level / 3, milliseconds(100));
    run.clicksHeard = onsets.size();
    if (onsets.empty())
        return run;
    // The last click heard is the track's last: the song's start lies its
    // place in the song before it.
    run.songStart = recorder.timeOfSample(double(onsets.back())) - ClockDuration(track.clickTimes().back());
    // If the last click, 60 s into the song, was heard at 1000 s, the song started at 940 s. With
    // playedFrom 10 s and settle 2 s, clicks before 952 s are left out.
    const ClockTime compareFrom = run.songStart + playedFrom + settle;
    for (int64_t k : onsets) {
        const ClockTime heard = recorder.timeOfSample(double(k));
        if (heard < compareFrom)
            continue;
        // Each click looks for its nearest change on its own, so two clicks may pick the same
        // change and a change may go unused.
        const auto nearest = std::min_element(changes.begin(), changes.end(), [&](ClockTime a, ClockTime b) {
            return std::abs((a - heard).count()) < std::abs((b - heard).count());
        });
        // With no changes at all, 1e9 ms marks the click as hopelessly off instead of dropping it.
        // Otherwise a lamp at 10.012 s for a click at 10.000 s gives +12 ms.
        const double error = nearest == changes.end() ? 1e9 : toMs(*nearest - heard);
        run.errors.push_back({double((heard - run.songStart).count()) / 1e9, error});
    }
    return run;
}

void printLampFigures(const LampClickRun &run, size_t lampChanges, ClockDuration settle)
{
    const ErrorFigures f = errorFigures(run.errors);
    std::printf("clicks heard %zu, compared %d (after %.0f ms of settling), lamp changes %zu\n", run.clicksHeard,
                f.count, toMs(settle), lampChanges);
    std::printf("mean |error| %.2f ms, worst %.2f ms (positive: the lamps after the sound)\n", f.meanAbsMs, f.worstMs);
    std::printf("mean error in the first minute %+.2f ms, in the last minute %+.2f ms (drift %+.2f ms)\n",
                f.firstMinuteMs, f.lastMinuteMs, f.lastMinuteMs - f.firstMinuteMs);
    std::vector<double> sorted;
    for (const ClickError &e : run.errors)
        sorted.push_back(std::abs(e.errorMs));
    std::sort(sorted.begin(), sorted.end());
    // The indexes need at least one entry. For 200 errors the median is entry 100 and the 99th
    // percentile entry 198, counted from 0 in the sorted list.
    if (!sorted.empty())
        std::printf("median |error| %.2f ms, 99th percentile %.2f ms, %zu clicks off by more than 10 ms\n",
                    sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
                    size_t(std::count_if(sorted.begin(), sorted.end(), [](double e) { return e > 10; })));
    for (const ClickError &e : run.errors)
        if (std::abs(e.errorMs) > 10)
            std::printf("  click at %.1f s: %+.2f ms\n", e.heardAtSeconds, e.errorMs);
}

} // namespace rivelta::bench
