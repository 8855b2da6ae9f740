// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern's music file in the window: read on Open, written beside the
// pattern on Save (and Save As), taken away when the song was taken off,
// ignored with a status-bar notice when damaged; Playback > Music... is on
// the menu.
#include "main_window_fixture.h"
#include "editor_music.h"
#include "music_file.h"
#include "output_delay.h"

#include <QAction>
#include <QFile>
#include <QMenu>

using namespace rivelta;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

const QByteArray kPattern = QByteArray(32, '1') + "\r\n" + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=1\r\n";

} // namespace

class TestMusicInWindow : public QObject
{
    Q_OBJECT
private slots:
    void musicFileTravelsWithThePattern();
    void damagedMusicFileIsIgnoredWithANotice();
    void newPatternHasNoMusic();
    void musicIsOnThePlaybackMenu();
    void audioOutputAndItsDelayAreKeptForTheMachine();
    void damagedSavedDelayIsIgnoredWithANotice();
};

void TestMusicInWindow::musicFileTravelsWithThePattern()
{
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("show.ltp"));
    write(pattern, kPattern);
    write(dir.filePath(QStringLiteral("song.ogg")), "not read here");
    write(
        musicFilePathFor(pattern),
        R"({"format": "rivelta-music", "version": 1, "audio": "song.ogg", "offsetMs": -120.5, "stepLengthMs": 468.75})");
    MainWindowFixture f;
    seam(*f.form).loadPatternFile(pattern);

    // Save As elsewhere: the music file goes along, its song path relative to it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("copy")));
    const QString copy = dir.filePath(QStringLiteral("copy/show.ltp"));
    seam(*f.form).savePatternFile(copy);
    const PatternMusic read = readMusicFile(musicFilePathFor(copy));
    QCOMPARE(read.audioPath, dir.filePath(QStringLiteral("song.ogg")));
    QCOMPARE(read.offset, std::chrono::microseconds(-120500));
    QCOMPARE(read.stepLength, std::optional<std::chrono::nanoseconds>(std::chrono::microseconds(468750)));
    QFile saved(musicFilePathFor(copy));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("\"../song.ogg\""));

    // A pattern without music saved over one with music takes the file away.
    seam(*f.form).action(QStringLiteral("newAction"))->trigger();
    seam(*f.form).savePatternFile(copy);
    QVERIFY(!QFile::exists(musicFilePathFor(copy)));
    QVERIFY(QFile::exists(musicFilePathFor(pattern)));
}

void TestMusicInWindow::damagedMusicFileIsIgnoredWithANotice()
{
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("show.ltp"));
    write(pattern, kPattern);
    write(musicFilePathFor(pattern), "{\"format\": \"rivelta-music\", \"version\": 1,");
    MainWindowFixture f;
    seam(*f.form).loadPatternFile(pattern);
    QCOMPARE(seam(*f.form).notices().size(), 1);
    QVERIFY2(seam(*f.form).notices().first().startsWith(QStringLiteral("The music file was ignored: ")),
             qPrintable(seam(*f.form).notices().first()));
    // The pattern itself was opened; a Save leaves no music file behind it.
    seam(*f.form).savePatternFile(pattern);
    QVERIFY(!QFile::exists(musicFilePathFor(pattern)));
}

void TestMusicInWindow::newPatternHasNoMusic()
{
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral("show.ltp"));
    write(pattern, kPattern);
    write(musicFilePathFor(pattern),
          R"({"format": "rivelta-music", "version": 1, "audio": "song.ogg", "offsetMs": 0})");
    MainWindowFixture f;
    seam(*f.form).loadPatternFile(pattern);
    seam(*f.form).action(QStringLiteral("newAction"))->trigger();
    const QString other = dir.filePath(QStringLiteral("other.ltp"));
    seam(*f.form).savePatternFile(other);
    QVERIFY(!QFile::exists(musicFilePathFor(other)));
}

void TestMusicInWindow::musicIsOnThePlaybackMenu()
{
    MainWindowFixture f;
    QAction *music = f.form->findChild<QAction *>(QStringLiteral("musicAction"));
    QVERIFY(music);
    QVERIFY(seam(*f.form).part<QMenu>(QStringLiteral("playbackMenu"))->actions().contains(music));
    QCOMPARE(music->text(), QStringLiteral("&Music..."));
}

// The output and its delay are the machine's: saved in the settings when
// chosen (where rivelta-play reads the delay too) and read at the next
// start; a pattern's music file knows nothing of them.
void TestMusicInWindow::audioOutputAndItsDelayAreKeptForTheMachine()
{
    MainWindowFixture f;
    QAction *item = seam(*f.form).action(QStringLiteral("audioOutputAction"));
    QCOMPARE(item->text(), QStringLiteral("&Audio Output..."));
    const QList<QAction *> playback = seam(*f.form).part<QMenu>(QStringLiteral("playbackMenu"))->actions();
    QCOMPARE(playback.indexOf(item), playback.indexOf(seam(*f.form).action(QStringLiteral("musicAction"))) + 1);
    // None saved: the automatic output, no delay.
    QCOMPARE(seam(*f.form).music().output(), audio::AudioOutput{});
    QCOMPARE(seam(*f.form).music().outputDelay(), ClockDuration(0));

    seam(*f.form).applyAudioOutput(QStringLiteral("alsa:hw:1,0"), std::chrono::milliseconds(380));
    const audio::AudioOutput device{audio::AudioOutput::Kind::Alsa, QStringLiteral("hw:1,0")};
    QCOMPARE(seam(*f.form).music().output(), device);
    QCOMPARE(seam(*f.form).music().outputDelay(), std::chrono::milliseconds(380));
    QCOMPARE(readOutputDelay(QStringLiteral("alsa:hw:1,0")).delay, std::chrono::milliseconds(380));

    MainWindow next(&f.prompter);
    QCOMPARE(seam(next).music().output(), device);
    QCOMPARE(seam(next).music().outputDelay(), std::chrono::milliseconds(380));
}

void TestMusicInWindow::damagedSavedDelayIsIgnoredWithANotice()
{
    MainWindowFixture f;
    seam(*f.form).applyAudioOutput(QStringLiteral("pulse"), std::chrono::milliseconds(250));
    const QString path = f.config.filePath(QStringLiteral("Rivelta/settings.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    QVERIFY2(text.contains("pulse:int=250\n"), text.constData());
    write(path, text.replace("pulse:int=250\n", "pulse:int=250000\n"));

    MainWindow next(&f.prompter);
    QCOMPARE(seam(next).music().output(), (audio::AudioOutput{audio::AudioOutput::Kind::Pulse, {}}));
    QCOMPARE(seam(next).music().outputDelay(), ClockDuration(0));
    QCOMPARE(seam(next).notices(),
             QStringList{QStringLiteral("The saved delay of the audio output pulse was ignored: it is no whole "
                                        "number from -2000 to 10000 ms")});
}

QTEST_MAIN(TestMusicInWindow)
#include "tst_music_in_window.moc"
