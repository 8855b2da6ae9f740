// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_recorder.h"

#include "monotonic_clock.h"
#include "null_sink_server.h"

#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace rivelta::audio::testing {

// Captures the sink's monitor with parec and turns sample indexes into moments of the monotonic
// clock. A reader thread started by start() gathers samples and notes how many had come at each
// read; stop() ends it and turns every such note into an estimate of the stream's start.
// timeOfSample() depends on those estimates, so it is of use only after stop().
MonitorRecorder::~MonitorRecorder()
{
    m_parec.stop();
    if (m_reader.joinable())
        m_reader.join();
}

bool MonitorRecorder::start(const NullSinkServer &server, const QString &errFile)
{
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty())
        return false;
    const QStringList args{QStringLiteral("--device=") + server.monitorName(),
                           QStringLiteral("--latency-msec=1"),
                           QStringLiteral("--raw"),
                           QStringLiteral("--format=s16le"),
                           QStringLiteral("--channels=1"),
                           QStringLiteral("--rate=%1").arg(kRate)};
    if (!m_parec.start(parec, args, server.clientEnvironment(), errFile, true))
        return false;
    const int fd = m_parec.outputFd();
    m_reader = std::thread([this, fd] {
        useLeastTimerSlack();
        MonotonicClock clock;
        char buf[96]; // 1 ms
        // A read may end in the middle of a sample, so the low byte waits here for the next one:
        // 0x34 then 0x12 becomes 0x1234.
        int pending = -1;
        for (;;) {
            const ssize_t got = read(fd, buf, sizeof buf);
            if (got <= 0)
                return;
            // The moment is taken before the lock, so that waiting for the mutex does not make the
            // arrival look later.
            const ClockTime at = clock.now();
            std::lock_guard lock(m_mutex);
            for (ssize_t i = 0; i < got; ++i) {
                const int byte = static_cast<unsigned char>(buf[i]);
                if (pending < 0) {
                    pending = byte;
                } else {
                    m_samples.push_back(int16_t(uint16_t(pending | (byte << 8))));
                    pending = -1;
                }
            }
            m_arrivals.push_back({at, int64_t(m_samples.size())});
        }
    });
    return true;
}

void MonitorRecorder::stop(const NullSinkServer &server)
{
    // The latency is asked for while parec is still recording; a failed query (-1) counts as zero.
    m_sinkLatencyUs = std::max<qint64>(server.configuredLatencyUs(), 0);
    m_parec.stop();
    if (m_reader.joinable())
        m_reader.join();
    std::lock_guard lock(m_mutex);
    // If 48000 samples had come by moment T, the estimate is T minus 1 s plus the sink latency.
    for (const Arrival &a : m_arrivals)
        m_t0s.emplace_back(a.samplesSoFar,
                           a.at - ClockDuration(a.samplesSoFar * 1000000000 / kRate)
                               + std::chrono::microseconds(m_sinkLatencyUs));
}

ClockTime MonitorRecorder::timeOfSample(double k) const
{
    // The counts never fall from one arrival to the next, so a binary search works. For sample
    // 48000 the arrivals counted are those from 24000 to 72000.
    const auto from = std::lower_bound(m_t0s.begin(), m_t0s.end(), int64_t(k) - kWindow,
                                       [](const auto &e, int64_t v) { return e.first < v; });
    std::optional<ClockTime> t0;
    // Delays can only make an arrival late, so the smallest estimate is the closest one.
    for (auto it = from; it != m_t0s.end() && it->first <= int64_t(k) + kWindow; ++it)
        if (!t0 || it->second < *t0)
            t0 = it->second;
    return t0.value_or(ClockTime{}) + ClockDuration(int64_t(k * 1e9 / kRate));
}

std::vector<int64_t> MonitorRecorder::onsets(int threshold, ClockDuration quiet) const
{
    const int64_t quietSamples = quiet.count() * kRate / 1000000000;
    std::vector<int64_t> found;
    // Starting with the full quiet already counted lets a sound at sample 0 be an onset.
    int64_t silent = quietSamples;
    for (size_t i = 0; i < m_samples.size(); ++i) {
        if (std::abs(int(m_samples[i])) > threshold) {
            if (silent >= quietSamples)
                found.push_back(int64_t(i));
            silent = 0;
        } else {
            ++silent;
        }
    }
    return found;
}

} // namespace rivelta::audio::testing
