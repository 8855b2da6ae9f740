// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_track.h"

#include <QFile>
#include <QtEndian>

namespace rivelta::audio::testing {
namespace {

// Builds click tracks in memory and stores them as WAV files, with the header fields and samples
// written little-endian whatever the host's byte order. clickTimes() sets the schedule, samples()
// renders it, and writeWav() prefixes the header.
void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

} // namespace

bool writeWav(const QString &path, int rate, const std::vector<int16_t> &samples)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray b;
    b.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, quint32(rate));
    put32(b, quint32(rate * 2));
    put16(b, 2);
    put16(b, 16);
    b.append("data");
    put32(b, dataBytes);
    for (int16_t s : samples)
        put16(b, quint16(s));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

std::vector<std::chrono::microseconds> ClickTrack::clickTimes() const
{
    std::vector<std::chrono::microseconds> times;
    // The end is exclusive: 10 s at the default period gives 20 clicks, the last at 9.5 s. The
    // period must be above zero.
    for (auto t = firstClick; t < length - quietEnd; t += period)
        times.push_back(t);
    return times;
}

std::vector<int16_t> ClickTrack::samples() const
{
    const auto sampleAt = [this](std::chrono::microseconds t) { return int64_t(t.count()) * rate / 1000000; };
    std::vector<int16_t> s(size_t(sampleAt(length)), 0);
    const int64_t clickSamples = sampleAt(clickLength);
    for (auto t : clickTimes()) {
        const int64_t start = sampleAt(t);
        // A default click is 96 samples: two at level, two at -level, and so on, cut off at the
        // track's end.
        for (int64_t i = 0; i < clickSamples && start + i < int64_t(s.size()); ++i)
            s[size_t(start + i)] = (i / halfWave) % 2 == 0 ? level : int16_t(-level);
    }
    return s;
}

} // namespace rivelta::audio::testing
