// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lamps against the sound, end to end: when BRX_Network's sACN packets
// reached a receiver on 127.0.0.1 with new levels, set beside the moments
// the clicks of the track were heard on the benchmark's null sink, and the
// figures both music benchmarks print.
#include "click_errors.h"
#include "click_track.h"
#include "clock.h"

#include <QString>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace rivelta::audio::testing {
class MonitorRecorder;
}

namespace rivelta::bench {

// Reads sACN on 127.0.0.1:5568 on a thread of its own and notes, by the
// kernel's time of arrival (so a late read changes nothing), the first
// packet and every packet whose levels of channels 1 and 2 differ from the
// packet before.
class LampWatcher
{
public:
    LampWatcher() = default;
    ~LampWatcher();
    LampWatcher(const LampWatcher &) = delete;
    LampWatcher &operator=(const LampWatcher &) = delete;

    // Empty when it listens, else why not.
    QString start();
    // Reads what is still queued, then ends the thread.
    void stop();

    // After stop(): on the monotonic clock.
    const std::vector<ClockTime> &changes() const { return m_changes; }
    std::optional<ClockTime> firstPacket() const { return m_first; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::vector<ClockTime> m_changes;
    std::optional<ClockTime> m_first;
};

struct LampClickRun
{
    std::vector<audio::testing::ClickError> errors; // positive: the lamps after the sound
    size_t clicksHeard = 0;
    // When the song's position 0 was (or would have been) heard, on the
    // monotonic clock.
    ClockTime songStart;
};

// For every click heard from settle after the song was first heard (it
// played from playedFrom in the song): the nearest lamp change minus the
// moment the click was heard. Empty errors and no clicks when nothing was
// heard.
LampClickRun lampsAgainstClicks(const audio::testing::MonitorRecorder &recorder,
                                const audio::testing::ClickTrack &track, const std::vector<ClockTime> &changes,
                                ClockDuration playedFrom, ClockDuration settle);

// The table's lines: compared, mean |error|, worst, the first and last
// minute, drift, median and 99th percentile, and every click more than
// 10 ms off.
void printLampFigures(const LampClickRun &run, size_t lampChanges, ClockDuration settle);

} // namespace rivelta::bench
