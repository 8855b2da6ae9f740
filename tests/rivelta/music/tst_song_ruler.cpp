// SPDX-License-Identifier: GPL-3.0-or-later
// The song ruler beside a grid: each row's time in the song, the waveform of
// a song the test writes (a loud row drawn wider than a quiet one), progress
// while it is read, a song that cannot be read, a second song chosen while
// the first is read, the ruler gone while it reads, and the cache.
#include "click_track.h"
#include "draw_grid.h"
#include "gst_setup.h"
#include "readable_text.h"
#include "strongest_contrast.h"
#include "song_ruler.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

using namespace rivelta;
using namespace rivelta::audio;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

SongSteps steps(double offsetMs, double stepMs)
{
    SongSteps s;
    s.offset = microseconds(qRound64(offsetMs * 1000));
    s.stepLength = microseconds(qRound64(stepMs * 1000));
    return s;
}

// A grid of 40 steps with the ruler left of it, shown.
struct RulerFixture
{
    RulerFixture()
    {
        auto *layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(ruler);
        layout->addWidget(grid, 1);
        grid->setRowCount(42);
        host.resize(500, 400);
        host.show();
    }
    QWidget host;
    DrawGrid *grid = new DrawGrid(&host);
    SongRuler *ruler = new SongRuler(grid, &host);
};

// The widest run of the waveform's blue on one pixel line of row's band.
int widestWave(SongRuler &ruler, int row)
{
    const QImage image = ruler.grab().toImage();
    const QRect band = ruler.rowBand(row);
    int widest = 0;
    for (int y = band.top(); y < band.top() + DrawGrid::kPitch; ++y) {
        int width = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 100)
                ++width;
        }
        widest = std::max(widest, width);
    }
    return widest;
}

} // namespace

class TestSongRuler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowTimes_data();
    void rowTimes();
    void hiddenWithoutASong();
    void loudRowsAreDrawnWide();
    void playingRowIsMarked();
    void readsInEitherTheme_data();
    void readsInEitherTheme();
    void progressIsShownWhileReading();
    void songThatCannotBeReadKeepsTheTimes();
    void laterSongWins();
    void rulerGoneWhileReading();
    void secondTimeFromTheCache();

private:
    QTemporaryDir m_dir;
    QString m_beats; // loud at 1 s and 3 s, silent elsewhere
    QString m_long;  // a click every 500 ms for five minutes
};

void TestSongRuler::initTestCase()
{
    // GStreamer's registry stays in the real cache folder (building it anew
    // takes seconds); the waveforms go to the test's own.
    QCOMPARE(setUpGStreamer(), QString());
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    ClickTrack beats;
    beats.length = milliseconds(4000);
    beats.firstClick = microseconds(1000000);
    beats.period = microseconds(2000000);
    beats.clickLength = microseconds(40000);
    beats.halfWave = 24;
    m_beats = m_dir.filePath(QStringLiteral("beats.wav"));
    QVERIFY(beats.write(m_beats));
    ClickTrack clicks;
    clicks.rate = 8000;
    clicks.length = milliseconds(300000);
    m_long = m_dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(clicks.write(m_long));
}

void TestSongRuler::rowTimes_data()
{
    QTest::addColumn<double>("offsetMs");
    QTest::addColumn<double>("stepMs");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::newRow("row 1 at the offset") << 1000.0 << 250.0 << 1 << QStringLiteral("0:01.00");
    QTest::newRow("before the song's start") << -120.5 << 468.75 << 1 << QStringLiteral("-");
    QTest::newRow("the first row in the song") << -120.5 << 468.75 << 2 << QStringLiteral("0:00.34");
    QTest::newRow("a fractional step adds up exactly") << -120.5 << 468.75 << 129 << QStringLiteral("0:59.87");
    QTest::newRow("into the second minute") << -120.5 << 468.75 << 130 << QStringLiteral("1:00.34");
}

void TestSongRuler::rowTimes()
{
    QFETCH(double, offsetMs);
    QFETCH(double, stepMs);
    QFETCH(int, row);
    QFETCH(QString, shown);
    RulerFixture f;
    f.ruler->setSong(m_beats, steps(offsetMs, stepMs));
    QCOMPARE(f.ruler->rowTimeText(row), shown);
}

void TestSongRuler::hiddenWithoutASong()
{
    RulerFixture f;
    QVERIFY(!f.ruler->isVisible());
    f.ruler->setSong(m_beats, steps(0, 250));
    QVERIFY(f.ruler->isVisible());
    QVERIFY(f.ruler->width() > 0);
    f.ruler->clearSong();
    QVERIFY(!f.ruler->isVisible());
    QVERIFY(!f.ruler->hasWaveform());
    QCOMPARE(f.ruler->note(), QString());
}

void TestSongRuler::loudRowsAreDrawnWide()
{
    RulerFixture f;
    f.ruler->setSong(m_beats, steps(0, 250));
    QTRY_VERIFY(f.ruler->hasWaveform());
    QCOMPARE(f.ruler->note(), QString());
    // Rows 5 and 13 hold the bursts at 1 s and 3 s; rows 3 and 9 silence.
    QVERIFY2(f.ruler->rowLevel(5) > 0.9, qPrintable(QString::number(f.ruler->rowLevel(5))));
    QVERIFY2(f.ruler->rowLevel(13) > 0.9, qPrintable(QString::number(f.ruler->rowLevel(13))));
    QVERIFY2(f.ruler->rowLevel(3) < 0.05, qPrintable(QString::number(f.ruler->rowLevel(3))));
    QVERIFY2(f.ruler->rowLevel(9) < 0.05, qPrintable(QString::number(f.ruler->rowLevel(9))));
    const int loud = widestWave(*f.ruler, 5);
    const int quiet = widestWave(*f.ruler, 3);
    QVERIFY2(loud > 4 * std::max(quiet, 1), qPrintable(QStringLiteral("%1 vs %2").arg(loud).arg(quiet)));
}

void TestSongRuler::playingRowIsMarked()
{
    RulerFixture f;
    f.ruler->setSong(m_beats, steps(0, 250));
    f.grid->setMarkedRow(4);
    const QImage image = f.ruler->grab().toImage();
    const QPoint inBand = f.ruler->rowBand(4).topLeft() + QPoint(1, 1);
    QCOMPARE(image.pixelColor(inBand), DrawGrid::markedRowColour());
    QVERIFY(image.pixelColor(f.ruler->rowBand(6).topLeft() + QPoint(1, 1)) != DrawGrid::markedRowColour());
}

void TestSongRuler::readsInEitherTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("playing");
    for (const bool dark : {false, true}) {
        for (const bool playing : {false, true})
            QTest::addRow("%s theme, %s row", dark ? "dark" : "light", playing ? "playing" : "plain")
                << dark << playing;
    }
}

void TestSongRuler::readsInEitherTheme()
{
    QFETCH(bool, dark);
    QFETCH(bool, playing);
    RulerFixture f;
    if (dark) {
        QPalette p;
        p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        f.host.setPalette(p);
    }
    f.ruler->setSong(m_beats, steps(0, 250));
    QTRY_VERIFY(f.ruler->hasWaveform());
    if (playing)
        f.grid->setMarkedRow(5);
    // Row 5 holds the burst at 1 s: its time and a wide bar.
    const QImage image = f.ruler->grab().toImage();
    const QRect band = f.ruler->rowBand(5);
    const QColor background = image.pixelColor(band.left() + 1, band.top() + 1);
    const QRect times(0, band.top(), f.ruler->width() - SongRuler::kWaveWidth, band.height());
    const QRect wave(f.ruler->width() - SongRuler::kWaveWidth, band.top(), SongRuler::kWaveWidth, band.height());
    const double text = strongestContrast(image, times, background);
    const double bars = strongestContrast(image, wave, background);
    QVERIFY2(text >= 4.5, qPrintable(QStringLiteral("time: contrast %1 on %2").arg(text).arg(background.name())));
    QVERIFY2(bars >= 3.0, qPrintable(QStringLiteral("wave: contrast %1 on %2").arg(bars).arg(background.name())));
}

void TestSongRuler::progressIsShownWhileReading()
{
    RulerFixture f;
    QStringList notes;
    connect(f.ruler, &SongRuler::noteChanged, f.ruler, [&] { notes << f.ruler->note(); });
    f.ruler->setSong(m_long, steps(0, 500));
    QTRY_VERIFY(f.ruler->hasWaveform());
    QVERIFY(notes.size() >= 3);
    QCOMPARE(notes.first(), QStringLiteral("Reading the song\u2026 0 %"));
    const QStringList between =
        notes.filter(QRegularExpression(QStringLiteral("^Reading the song\u2026 [1-9][0-9]? %$")));
    QVERIFY2(!between.isEmpty(), qPrintable(notes.join(u'|')));
    QCOMPARE(notes.last(), QString());
}

void TestSongRuler::songThatCannotBeReadKeepsTheTimes()
{
    const QString text = m_dir.filePath(QStringLiteral("words.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no sound here\n");
    file.close();
    RulerFixture f;
    f.ruler->setSong(text, steps(0, 250));
    QTRY_VERIFY(!f.ruler->note().startsWith(QStringLiteral("Reading")));
    QVERIFY2(f.ruler->note().startsWith(QStringLiteral("No waveform: words.txt cannot be decoded")),
             qPrintable(f.ruler->note()));
    QVERIFY(f.ruler->isVisible());
    QVERIFY(!f.ruler->hasWaveform());
    QCOMPARE(f.ruler->rowLevel(5), -1.0);
    QCOMPARE(f.ruler->rowTimeText(5), QStringLiteral("0:01.00"));
}

void TestSongRuler::laterSongWins()
{
    RulerFixture f;
    f.ruler->setSong(m_long, steps(0, 250));
    QTRY_VERIFY(f.ruler->note() != QStringLiteral("Reading the song\u2026 0 %"));
    f.ruler->setSong(m_beats, steps(0, 250));
    QTRY_VERIFY(f.ruler->hasWaveform());
    // The bursts of the later song; where the long one clicks (every
    // 500 ms, so in row 3 and in row 29 at 7 s), the later song is silent
    // or over.
    QVERIFY(f.ruler->rowLevel(5) > 0.9);
    QVERIFY(f.ruler->rowLevel(3) < 0.05);
    QCOMPARE(f.ruler->rowLevel(29), 0.0);
    // And nothing of the first read arrives after it.
    QCoreApplication::processEvents();
    QVERIFY(f.ruler->rowLevel(3) < 0.05);

    // Taken off while a read runs: hidden, and no waveform comes.
    f.ruler->setSong(m_long, steps(0, 250));
    f.ruler->clearSong();
    QCoreApplication::processEvents();
    QVERIFY(!f.ruler->hasWaveform());
    QVERIFY(!f.ruler->isVisible());
    QCOMPARE(f.ruler->note(), QString());
}

void TestSongRuler::rulerGoneWhileReading()
{
    RulerFixture f;
    const QString song = m_dir.filePath(QStringLiteral("gone.wav"));
    QVERIFY(QFile::copy(m_long, song));
    f.ruler->setSong(song, steps(0, 250));
    QTRY_VERIFY(f.ruler->note() != QStringLiteral("Reading the song\u2026 0 %"));
    delete f.ruler;
    f.ruler = nullptr;
    // Progress posted before the ruler went must find nothing to call (a
    // sanitizer build tells a call on the freed ruler).
    QCoreApplication::processEvents();
    QVERIFY(!f.host.findChild<SongRuler *>());
}

void TestSongRuler::secondTimeFromTheCache()
{
    const QString song = m_dir.filePath(QStringLiteral("cached.wav"));
    QVERIFY(QFile::copy(m_beats, song));
    {
        RulerFixture f;
        f.ruler->setSong(song, steps(0, 250));
        QTRY_VERIFY(f.ruler->hasWaveform());
    }
    QVERIFY(QFile::exists(waveformCachePath(song, SongRuler::kBucket)));
    // The cache now says the song is loud in its first 250 ms alone: a new
    // ruler shows that, so it read the cache and not the song.
    Waveform marked;
    marked.bucket = SongRuler::kBucket;
    marked.peaks.assign(800, 0.0f);
    marked.peaks[10] = 0.5f;
    QVERIFY(writeCachedWaveform(song, marked));
    RulerFixture f;
    f.ruler->setSong(song, steps(0, 250));
    QTRY_VERIFY(f.ruler->hasWaveform());
    QCOMPARE(f.ruler->rowLevel(1), 1.0);
    QCOMPARE(f.ruler->rowLevel(5), 0.0);
}

QTEST_MAIN(TestSongRuler)
#include "tst_song_ruler.moc"
