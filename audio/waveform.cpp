// SPDX-License-Identifier: GPL-3.0-or-later
#include "waveform.h"

#include "file_save.h"
#include "song_decoder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace rivelta::audio {
namespace {

// Decoding rate: enough for peaks down to millisecond buckets, and quick.
constexpr int kDecodeRate = 16000;
// Opens a little-endian cache file: these 8 bytes, the bucket length as int64, the peak count as
// int64, then one 4-byte float per peak. The file name carries no layout version, so a changed
// layout needs a new value here.
constexpr char kCacheMagic[8] = {'R', 'V', 'W', 'A', 'V', 'E', '1', '\0'};
// A song of ten hours at 1 ms buckets: anything larger is no waveform of ours.
constexpr qint64 kMaxCachedPeaks = 36000000;

QString cacheFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // An empty or relative XDG_CACHE_HOME is ignored, so the cache never lands relative to the
    // working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base + QStringLiteral("/rivelta/waveforms");
}

} // namespace

std::optional<Waveform> computeWaveform(const QString &path, ClockDuration bucket,
                                        const std::function<void(double)> &progress, const std::atomic<bool> &cancel,
                                        QString *problem)
{
    Waveform w;
    // The 1 ms floor keeps samplesPerBucket at 16 or more, so the division below never meets zero.
    // A 10 ms bucket holds 160 samples.
    w.bucket = std::max(bucket, ClockDuration(std::chrono::milliseconds(1)));
    const double samplesPerBucket = double(w.bucket.count()) * kDecodeRate / 1e9;
    int64_t sampleIndex = 0;
    double lastShare = -1;
    const QString result = decodeSong(
        path, kDecodeRate,
        [&](const DecodedChunk &c) {
            for (size_t i = 0; i < c.count; ++i, ++sampleIndex) {
                // Worked out from the running index over all chunks, so rounding does not add up
                // when a bucket is no whole number of samples. At 10 ms, sample 159 falls in
                // bucket 0 and sample 160 in bucket 1.
                const size_t b = size_t(double(sampleIndex) / samplesPerBucket);
                if (b >= w.peaks.size())
                    w.peaks.resize(b + 1, 0.0f);
                // Clipped to 1 because readCachedWaveform refuses a whole file for one peak
                // outside 0..1.
                w.peaks[b] = std::max(w.peaks[b], std::min(1.0f, std::abs(c.samples[i])));
            }
            if (progress && c.duration && c.duration->count() > 0) {
                const double share = std::min(1.0, double(c.start.count()) / double(c.duration->count()));
                // Reports at steps of at least one percent; lastShare starts at -1 so that the
                // first chunk reports even a share of 0.
                if (share - lastShare >= 0.01) {
                    progress(share);
                    lastShare = share;
                }
            }
            return true;
        },
        cancel);
    if (!result.isEmpty()) {
        if (problem)
            *problem = result;
        // Peaks gathered before a failure or a cancel are dropped, so a partial waveform never
        // reaches the cache.
        return std::nullopt;
    }
    if (progress)
        progress(1.0);
    return w;
}

QString waveformCachePath(const QString &path, ClockDuration bucket)
{
    const QFileInfo info(path);
    // A song that changes size or modification time gets another name, so its old peaks are simply
    // not found.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(info.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(info.size()));
    hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    hash.addData(QByteArray::number(qint64(bucket.count())));
    return cacheFolder() + u'/' + QString::fromLatin1(hash.result().toHex().left(40)) + QStringLiteral(".peaks");
}

std::optional<Waveform> readCachedWaveform(const QString &path, ClockDuration bucket)
{
    QFile f(waveformCachePath(path, bucket));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(24);
    if (head.size() != 24 || std::memcmp(head.constData(), kCacheMagic, 8) != 0)
        return std::nullopt;
    const qint64 storedBucket = qFromLittleEndian<qint64>(head.constData() + 8);
    const qint64 count = qFromLittleEndian<qint64>(head.constData() + 16);
    // count is bounded before it is multiplied, so the size cannot overflow. The length must match
    // exactly: 3 peaks make 24 + 12 = 36 bytes, and a cut or longer file is refused.
    if (storedBucket != bucket.count() || count < 0 || count > kMaxCachedPeaks || f.size() != 24 + count * 4)
        return std::nullopt;
    const QByteArray body = f.read(count * 4);
    if (body.size() != count * 4)
        return std::nullopt;
    Waveform w;
    w.bucket = bucket;
    w.peaks.resize(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const float v = qFromLittleEndian<float>(body.constData() + i * 4);
        // Written as a negation so that NaN, which fails both comparisons, is refused too.
        if (!(v >= 0.0f && v <= 1.0f))
            return std::nullopt;
        w.peaks[size_t(i)] = v;
    }
    return w;
}

bool writeCachedWaveform(const QString &path, const Waveform &waveform)
{
    const QString file = waveformCachePath(path, waveform.bucket);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QByteArray bytes(kCacheMagic, 8);
    char number[8];
    qToLittleEndian<qint64>(waveform.bucket.count(), number);
    bytes.append(number, 8);
    qToLittleEndian<qint64>(qint64(waveform.peaks.size()), number);
    bytes.append(number, 8);
    for (float v : waveform.peaks) {
        qToLittleEndian<float>(v, number);
        bytes.append(number, 4);
    }
    return saveFile(file, [&](const ByteSink &sink) { return sink(bytes); }) == SaveResult::Saved;
}

void WaveformBuilder::start(const QString &path, ClockDuration bucket, Progress progress, Done done)
{
    // The old thread must be joined before the flag is cleared, or it could miss its cancellation;
    // assigning over a joinable std::thread would also end the program.
    cancel();
    m_cancel = false;
    m_thread = std::thread([this, path, bucket, progress = std::move(progress), done = std::move(done)] {
        if (std::optional<Waveform> cached = readCachedWaveform(path, bucket)) {
            if (progress)
                progress(1.0);
            done(cached, {});
            return;
        }
        QString problem;
        const std::optional<Waveform> w = computeWaveform(path, bucket, progress, m_cancel, &problem);
        // A cancelled build ends silently; any other problem goes to done with an empty waveform.
        if (problem == kDecodeCancelled)
            return;
        if (w)
            writeCachedWaveform(path, *w); // a cache that cannot be written only costs time
        done(w, problem);
    });
}

void WaveformBuilder::cancel()
{
    // Set before the join, which would otherwise wait for the whole decode. Calling this from a
    // callback would make the thread join itself.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace rivelta::audio
