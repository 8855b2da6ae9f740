// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song's waveform: the loudest sample of every time bucket (0..1), worked
// out once in the background, with progress and cancellation, and kept in
// the cache folder ($XDG_CACHE_HOME/rivelta/waveforms) so that the next
// opening of the same song (same path, size and modification time) reads it
// at once.
#include "clock.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace rivelta::audio {

struct Waveform
{
    ClockDuration bucket{std::chrono::milliseconds(10)};
    std::vector<float> peaks; // bucket i covers [i x bucket, (i + 1) x bucket)
    bool operator==(const Waveform &) const = default;
};

// Decodes the song and works out its waveform on the calling thread.
// progress gets the share done (0..1) now and then; empty with why in
// *problem when it failed or was cancelled (kDecodeCancelled).
std::optional<Waveform> computeWaveform(const QString &path, ClockDuration bucket,
                                        const std::function<void(double)> &progress, const std::atomic<bool> &cancel,
                                        QString *problem);

// Where the waveform of the song at path is cached: a name made of the
// path, its size, its modification time and the bucket.
QString waveformCachePath(const QString &path, ClockDuration bucket);
std::optional<Waveform> readCachedWaveform(const QString &path, ClockDuration bucket);
bool writeCachedWaveform(const QString &path, const Waveform &waveform);

// Works out a waveform on a thread of its own. The callbacks run on that
// thread; done comes once, unless cancelled.
class WaveformBuilder
{
public:
    using Progress = std::function<void(double share)>;
    using Done = std::function<void(const std::optional<Waveform> &waveform, const QString &problem)>;

    WaveformBuilder() = default;
    ~WaveformBuilder() { cancel(); }
    WaveformBuilder(const WaveformBuilder &) = delete;
    WaveformBuilder &operator=(const WaveformBuilder &) = delete;

    // Cancels a build in progress, then starts this one: from the cache
    // when it holds the song, else by decoding it (and caching the result).
    void start(const QString &path, ClockDuration bucket, Progress progress, Done done);
    // Stops the build and waits for its thread; done is not called.
    void cancel();

private:
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
};

} // namespace rivelta::audio
