// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what a test's null sink plays (its monitor source, through parec)
// and tells when each recorded sample played, on the machine's monotonic
// clock: the sink plays sample k at t0 + k / rate, and t0 is found from when
// the samples arrive. The sink hands its monitor every block as it renders
// it, which is up to its configured latency before the block plays, and
// nothing arrives before it is rendered: so the earliest arrival against its
// place in the stream, moved on by the sink's latency, is t0. A null sink's
// pace is not exactly its nominal rate (it counts its blocks in whole
// microseconds), so t0 is found afresh around every sample asked for, from
// the arrivals within kWindow of it.
#include "child_process.h"
#include "clock.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace rivelta::audio::testing {

class NullSinkServer;

class MonitorRecorder
{
public:
    static constexpr int kRate = 48000;
    static constexpr int64_t kWindow = kRate / 2;

    ~MonitorRecorder();

    // Starts recording the server's null sink; the sink is asked for a 1 ms
    // latency so that its blocks (and the uncertainty of t0) are small.
    bool start(const NullSinkServer &server, const QString &errFile);
    // Stops recording and works out t0.
    void stop(const NullSinkServer &server);

    const std::vector<int16_t> &samples() const { return m_samples; }
    // When recorded sample k played on the sink (after stop()).
    ClockTime timeOfSample(double k) const;
    // Where sounds begin: a sample louder than threshold after at least
    // quiet of silence; sample indexes.
    std::vector<int64_t> onsets(int threshold, ClockDuration quiet) const;
    // The sink's latency used for t0, in us.
    qint64 sinkLatencyUs() const { return m_sinkLatencyUs; }

private:
    struct Arrival
    {
        ClockTime at;
        int64_t samplesSoFar;
    };

    ChildProcess m_parec;
    std::thread m_reader;
    std::mutex m_mutex;
    std::vector<int16_t> m_samples;
    std::vector<Arrival> m_arrivals;
    std::vector<std::pair<int64_t, ClockTime>> m_t0s; // (samples so far, t0 from that arrival)
    qint64 m_sinkLatencyUs = 0;
};

} // namespace rivelta::audio::testing
