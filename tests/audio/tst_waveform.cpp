// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform of a click track the test writes: a peak in every click's
// bucket and silence between, progress up to 1, cancellation, and the cache
// that the next opening of the same song reads (and a changed song misses).
#include "click_track.h"
#include "gst_setup.h"
#include "song_decoder.h"
#include "waveform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>

using namespace rivelta;
using namespace rivelta::audio;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

// What a builder reported, from its thread.
struct BuildResult
{
    // Runs on the builder's thread while the test waits, so the list is guarded. The tests read
    // shares without the lock once waitDone has returned, which relies on no report coming after
    // done.
    void progress(double share)
    {
        std::lock_guard lock(mutex);
        shares.append(share);
    }
    void done(const std::optional<Waveform> &w, const QString &p)
    {
        std::lock_guard lock(mutex);
        waveform = w;
        problem = p;
        // Set under the same lock as the fields above, so whoever sees finished as true also sees
        // the waveform and the problem that go with it.
        finished = true;
        changed.notify_all();
    }
    // The predicate covers a build that ended before the wait began, when no notification is left
    // to come. After 60 seconds it returns false, so a build that hangs fails the test instead of
    // blocking it.
    bool waitDone()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return finished; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    QList<double> shares;
    std::optional<Waveform> waveform;
    QString problem;
    bool finished = false;
};

// The callbacks refer to the caller's result, not to a copy, so it must stay alive until the
// builder can make no more calls.
void build(WaveformBuilder &builder, const QString &path, BuildResult &result)
{
    builder.start(
        path, milliseconds(10), [&](double s) { result.progress(s); },
        [&](const std::optional<Waveform> &w, const QString &p) { result.done(w, p); });
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared. The tests share one
// song and one cache folder, so a waveform stored by one may be what a later build of the same
// song reads.
class TestWaveform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void peaksWhereTheClicksAre();
    void secondOpeningReadsTheCache();
    void changedSongMissesTheCache();
    void damagedCacheIsNotRead();
    void cancelStopsTheBuild();
    void noSongTellsWhy();

private:
    QTemporaryDir m_dir;
    QString m_song;
    ClickTrack m_track;
};

void TestWaveform::initTestCase()
{
    // GStreamer's own registry stays where it is (it sits in the cache
    // folder too, and building it anew takes seconds).
    QCOMPARE(setUpGStreamer(), QString());
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    m_track.length = milliseconds(3000);
    // The first click and the period are whole multiples of the 10 ms bucket, and a click lasts 3
    // ms, so each click lies inside one bucket: the first, 100 to 103 ms, in bucket 10.
    m_track.firstClick = microseconds(100000);
    m_track.period = microseconds(500000);
    m_track.clickLength = microseconds(3000);
    m_track.halfWave = 24; // 1 kHz: well inside what the waveform's decoding keeps
    m_song = m_dir.filePath(QStringLiteral("clicks.wav"));
    QVERIFY(m_track.write(m_song));
}

void TestWaveform::peaksWhereTheClicksAre()
{
    WaveformBuilder builder;
    BuildResult result;
    build(builder, m_song, result);
    QVERIFY(result.waitDone());
    QVERIFY2(result.waveform, qPrintable(result.problem));
    const Waveform &w = *result.waveform;
    QCOMPARE(w.bucket, milliseconds(10));
    // 3000 ms in buckets of 10 ms make 300; one more or less is allowed for rounding at the end.
    QVERIFY2(std::abs(int(w.peaks.size()) - 300) <= 1, qPrintable(QString::number(w.peaks.size())));
    const float level = float(m_track.level) / 32768.0f;
    // Clicks at 100 ms and every 500 ms: buckets 10, 60, 110, ...
    for (int i = 0; i < int(w.peaks.size()); ++i) {
        // The distance in buckets to the nearest place of the click grid, before or after. Adding
        // 40 is subtracting 10 modulo 50 without going negative: bucket 10 gives 0, bucket 12
        // gives 2, and bucket 58 gives 48, which folds to 2.
        const int fromClick = (i + 40) % 50 > 25 ? 50 - (i + 40) % 50 : (i + 40) % 50;
        if (fromClick == 0)
            QVERIFY2(w.peaks[i] > level * 0.8f, qPrintable(QString::number(i)));
        else if (fromClick > 2) // the resampler rings a little next to a click
            QVERIFY2(w.peaks[i] < 0.01f, qPrintable(QStringLiteral("%1: %2").arg(i).arg(w.peaks[i])));
    }
    QVERIFY(!result.shares.isEmpty());
    QCOMPARE(result.shares.last(), 1.0);
    QVERIFY(std::is_sorted(result.shares.begin(), result.shares.end()));
    QVERIFY(QFile::exists(waveformCachePath(m_song, milliseconds(10))));
}

void TestWaveform::secondOpeningReadsTheCache()
{
    WaveformBuilder builder;
    BuildResult first;
    build(builder, m_song, first);
    QVERIFY(first.waitDone());
    // The cache file holds these peaks: the next build gives exactly them.
    Waveform marked = *first.waveform;
    // Bucket 5 is 50 to 60 ms, before the first click, where decoding finds silence. A peak of 0.5
    // there can only have come from the cache file.
    marked.peaks[5] = 0.5f;
    QVERIFY(writeCachedWaveform(m_song, marked));
    BuildResult second;
    build(builder, m_song, second);
    QVERIFY(second.waitDone());
    QCOMPARE(*second.waveform, marked);
    // A build served from the cache reports progress just once, as 1.0.
    QCOMPARE(second.shares, QList<double>{1.0});
}

void TestWaveform::changedSongMissesTheCache()
{
    const QString song = m_dir.filePath(QStringLiteral("changing.wav"));
    QVERIFY(m_track.write(song));
    // Taken before the song is written again, because the path is expected to follow the state of
    // the file and not only its name.
    const QString before = waveformCachePath(song, milliseconds(10));
    ClickTrack longer = m_track;
    longer.length = milliseconds(3500);
    QVERIFY(longer.write(song));
    QVERIFY(waveformCachePath(song, milliseconds(10)) != before);
    QVERIFY(waveformCachePath(song, milliseconds(20)) != waveformCachePath(song, milliseconds(10)));
}

void TestWaveform::damagedCacheIsNotRead()
{
    WaveformBuilder builder;
    BuildResult first;
    build(builder, m_song, first);
    QVERIFY(first.waitDone());
    QFile f(waveformCachePath(m_song, milliseconds(10)));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The start of the file stays intact, so the reader has to notice the missing tail.
    QVERIFY(f.resize(f.size() - 2));
    f.close();
    QVERIFY(!readCachedWaveform(m_song, milliseconds(10)));
    BuildResult second;
    build(builder, m_song, second);
    QVERIFY(second.waitDone());
    // Only the sizes are compared: in a full run the first waveform comes from the cache and still
    // has the peak that secondOpeningReadsTheCache planted, while the second is decoded from the
    // song.
    QCOMPARE(second.waveform->peaks.size(), first.waveform->peaks.size());
    QVERIFY(readCachedWaveform(m_song, milliseconds(10))); // written anew
}

void TestWaveform::cancelStopsTheBuild()
{
    ClickTrack longTrack = m_track;
    longTrack.length = milliseconds(60000);
    const QString song = m_dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(longTrack.write(song));
    // Declared outside the block, so that it outlives the builder; finished is read without the
    // lock only after the builder is gone.
    BuildResult result;
    {
        WaveformBuilder builder;
        build(builder, song, result);
        builder.cancel();
    }
    QVERIFY(!result.finished);
    // A cancelled build must leave no cache file, or the next opening would take a part of the
    // song for the whole.
    QVERIFY(!QFile::exists(waveformCachePath(song, milliseconds(10))));
    // The same through the decoder: a cancel set while decoding ends it.
    std::atomic<bool> cancel{false};
    int chunks = 0;
    const QString why = decodeSong(
        song, 8000,
        [&](const DecodedChunk &) {
            // The flag is set in the third chunk. A few more may arrive before the decoder looks
            // at it, hence a bound of 10 below and not exactly 3.
            if (++chunks == 3)
                cancel = true;
            return true;
        },
        cancel);
    QCOMPARE(why, kDecodeCancelled);
    QVERIFY(chunks < 10);
}

void TestWaveform::noSongTellsWhy()
{
    const QString text = m_dir.filePath(QStringLiteral("words.txt"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no sound here\n");
    f.close();
    WaveformBuilder builder;
    BuildResult result;
    build(builder, text, result);
    QVERIFY(result.waitDone());
    QVERIFY(!result.waveform);
    // Only the start is fixed; the reason after the colon is left open.
    QVERIFY2(result.problem.startsWith(QStringLiteral("words.txt cannot be decoded: ")), qPrintable(result.problem));
}

QTEST_GUILESS_MAIN(TestWaveform)
#include "tst_waveform.moc"
