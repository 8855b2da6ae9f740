// SPDX-License-Identifier: GPL-3.0-or-later
// The song ruler in the window: shown beside the rows while the pattern has
// a song, its rows' times those the song plays them at (with the speed's
// step when the music sets none), lined up with the grid's rows as it
// scrolls, and a song that cannot be read told in the status bar.
#include "click_track.h"
#include "editor_music.h"
#include "gst_setup.h"
#include "main_window_fixture.h"
#include "music_file.h"
#include "show_engine.h"
#include "song_ruler.h"

#include <QAction>
#include <QFile>

using namespace rivelta;
using namespace rivelta::audio::testing;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

// A failed check returns only from this helper by default: the test is marked as failed, but its
// caller runs on with the file missing or short.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A pattern of rows steps beside a song, with its music file.
QString writePattern(const QTemporaryDir &dir, int rows, const QByteArray &music)
{
    QByteArray text;
    // Each step is 32 characters, one per column. Every fourth row from the first (rows 1, 5, 9
    // and so on) is all '1', the others all '0'.
    for (int i = 0; i < rows; ++i)
        text += QByteArray(32, i % 4 == 0 ? '1' : '0') + "\r\n";
    // Rows count from 1, so the loop spans the whole pattern.
    text += "*Start=1\r\n*Stop=" + QByteArray::number(rows) + "\r\n";
    const QString pattern = dir.filePath(QStringLiteral("show.ltp"));
    write(pattern, text);
    write(musicFilePathFor(pattern), music);
    return pattern;
}

} // namespace

// The tests share only the click track that initTestCase() writes. Each copies it, or writes its
// own bad song, into a fresh directory and opens a fresh window, so none depends on what another
// left behind.
class TestSongRulerInWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shownWithTheSong();
    void timesFollowTheSpeed();
    void scrollsWithTheGrid();
    void songThatCannotBeReadIsTold();

private:
    QTemporaryDir m_dir;
    QString m_song;
};

void TestSongRulerInWindow::initTestCase()
{
    QCOMPARE(audio::setUpGStreamer(), QString());
    // Set before a window exists, so that what is cached by way of this variable lands in the
    // temporary directory and goes away with it.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    ClickTrack beats;
    beats.length = milliseconds(20000);
    beats.halfWave = 24;
    m_song = m_dir.filePath(QStringLiteral("beats.wav"));
    QVERIFY(beats.write(m_song));
}

void TestSongRulerInWindow::shownWithTheSong()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_song, dir.filePath(QStringLiteral("beats.wav"))));
    // By the offset plus (row - 1) steps, row 1 falls at -120.5 ms, before the song begins, and
    // row 2 at -120.5 + 468.75 = 348.25 ms. Hence the dash for row 1 and times from row 2 on.
    const QString pattern = writePattern(
        dir, 40,
        R"({"format": "rivelta-music", "version": 1, "audio": "beats.wav", "offsetMs": -120.5, "stepLengthMs": 468.75})");
    MainWindowFixture f;
    auto *ruler = seam(*f.form).part<SongRuler>(QStringLiteral("songRuler"));
    QVERIFY(!ruler->isVisible());

    seam(*f.form).loadPatternFile(pattern);
    QVERIFY(ruler->isVisible());
    QCOMPARE(ruler->rowTimeText(1), QStringLiteral("-"));
    for (int row = 2; row <= 40; ++row) {
        const ClockDuration t = seam(*f.form).music().timeOfRow(row, seam(*f.form).engine().interval());
        QCOMPARE(ruler->rowTimeText(row), songTimeText(t));
    }
    // The waveform may arrive after the load has returned, so this polls while events run.
    QTRY_VERIFY(ruler->hasWaveform());

    // A new pattern has no song, so the ruler must go, and come back when the pattern is loaded
    // again.
    seam(*f.form).action(QStringLiteral("newAction"))->trigger();
    QVERIFY(!ruler->isVisible());
    seam(*f.form).loadPatternFile(pattern);
    QVERIFY(ruler->isVisible());
}

void TestSongRulerInWindow::timesFollowTheSpeed()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_song, dir.filePath(QStringLiteral("beats.wav"))));
    const QString pattern =
        writePattern(dir, 20, R"({"format": "rivelta-music", "version": 1, "audio": "beats.wav", "offsetMs": 0})");
    MainWindowFixture f;
    seam(*f.form).loadPatternFile(pattern);
    auto *ruler = seam(*f.form).part<SongRuler>(QStringLiteral("songRuler"));
    const QString before = ruler->rowTimeText(11);
    // Picks a value other than the current one, so that the speed really changes and the last
    // check can tell the two texts apart.
    seam(*f.form).speedTrack()->setValue(seam(*f.form).speedTrack()->value() == 400 ? 500 : 400);
    emit seam(*f.form).speedTrack()->changed(); // as a move by the user ends
    const ClockDuration step = seam(*f.form).engine().interval();
    // With offset 0, row 11 begins once ten steps have been played.
    QCOMPARE(ruler->rowTimeText(11), songTimeText(10 * step));
    QVERIFY(ruler->rowTimeText(11) != before);
}

void TestSongRulerInWindow::scrollsWithTheGrid()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_song, dir.filePath(QStringLiteral("beats.wav"))));
    const QString pattern = writePattern(
        dir, 300,
        R"({"format": "rivelta-music", "version": 1, "audio": "beats.wav", "offsetMs": 0, "stepLengthMs": 50})");
    MainWindowFixture f;
    seam(*f.form).loadPatternFile(pattern);
    auto *ruler = seam(*f.form).part<SongRuler>(QStringLiteral("songRuler"));
    for (int top : {0, 120, 250}) {
        f.grid()->setTopRow(top);
        // Two rows below the top skips the header, which is row 0, when top is 0. The top row is
        // read back because the grid limits it to what its range allows.
        const int row = f.grid()->topRow() + 2;
        const QRect cell = f.grid()->cellRect(0, row);
        // The ruler and the viewport are separate widgets, so the cell's corner goes through the
        // window's coordinates before the two can be compared.
        const QPoint inWindow = f.viewport()->mapTo(f.form.get(), cell.topLeft());
        QCOMPARE(ruler->rowBand(row).top(), ruler->mapFrom(f.form.get(), inWindow).y());
        QCOMPARE(ruler->rowBand(row).height(), cell.height());
    }
}

void TestSongRulerInWindow::songThatCannotBeReadIsTold()
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("song.ogg")), "not a song");
    const QString pattern =
        writePattern(dir, 10, R"({"format": "rivelta-music", "version": 1, "audio": "song.ogg", "offsetMs": 0})");
    MainWindowFixture f;
    seam(*f.form).loadPatternFile(pattern);
    auto *ruler = seam(*f.form).part<SongRuler>(QStringLiteral("songRuler"));
    QVERIFY(ruler->isVisible());
    QTRY_VERIFY(seam(*f.form).statusBar()->panelText(0).contains(QStringLiteral("(No waveform: song.ogg")));
    // Row times come from the offset and the step, not from the audio, so they show even when the
    // song cannot be decoded.
    QCOMPARE(ruler->rowTimeText(1), QStringLiteral("0:00.00"));
}

QTEST_MAIN(TestSongRulerInWindow)
#include "tst_song_ruler_in_window.moc"
