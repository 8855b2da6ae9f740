// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_of.h"
#include "music_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rivelta;
using std::chrono::nanoseconds;

// Exercises the music file kept beside a pattern, a small JSON text: where it lies, what the
// parser takes or refuses, and whether a saved file reads back the same. The table tests for the
// parser hand their text straight to parseMusicFile with a fixed folder and need no disk; the save
// and read tests work in a temporary folder of their own. Times are nanoseconds in memory and
// milliseconds in the file, and a step of -1 in the tables stands for none. Refusals are mostly
// compared as whole messages, so a reworded message has to be changed here too.
class TstMusicFile : public QObject
{
    Q_OBJECT

private slots:
    void pathBesideThePattern_data();
    void pathBesideThePattern();
    void readsWhatIsValid_data();
    void readsWhatIsValid();
    void refusesWhatIsDamaged_data();
    void refusesWhatIsDamaged();
    void savedFileReadsBackTheSame_data();
    void savedFileReadsBackTheSame();
    void audioPathIsWrittenRelative();
    void readNamesTheFileAndTheDamage();
    void readRefusesAMissingOrHugeFile();
    void saveOverAFolderFails();
};

void TstMusicFile::pathBesideThePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("music");
    QTest::newRow("extension") << "/shows/chase.LTP"
                               << "/shows/chase.rvmusic";
    // What follows the last dot is replaced and nothing before it, so "night" stays part of the
    // name.
    QTest::newRow("two dots") << "/shows/club.night.ltp"
                              << "/shows/club.night.rvmusic";
    QTest::newRow("no extension") << "/shows/chase"
                                  << "/shows/chase.rvmusic";
    // The dot that begins the name starts no extension, so .LTP is a whole name and .rvmusic is
    // added after it.
    QTest::newRow("dot file") << "/shows/.LTP"
                              << "/shows/.LTP.rvmusic";
}

void TstMusicFile::pathBesideThePattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, music);
    QCOMPARE(musicFilePathFor(pattern), music);
}

void TstMusicFile::readsWhatIsValid_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<qint64>("offsetNs");
    QTest::addColumn<qint64>("stepNs"); // -1: none

    // The raw string leaves out the opening brace and ends with a comma, so a row has to add the
    // brace in front and at least one key behind.
    const QByteArray head = R"("format": "rivelta-music", "version": 1, )";
    QTest::newRow("whole ms") << "{" + head + R"("audio": "song.ogg", "offsetMs": 120, "stepLengthMs": 469})"
                              << "/music/song.ogg" << qint64(120000000) << qint64(469000000);
    // 60000 ms / 128 = 468.75 ms, one step to a beat. It must be held as 468750000 ns; rounded to
    // whole milliseconds the steps would drift away from the song.
    QTest::newRow("128 bpm") << "{" + head + R"("audio": "song.ogg", "offsetMs": 0, "stepLengthMs": 468.75})"
                             << "/music/song.ogg" << qint64(0) << qint64(468750000);
    QTest::newRow("no step length") << "{" + head + R"("audio": "a/b.mp3", "offsetMs": -250})"
                                    << "/music/a/b.mp3" << qint64(-250000000) << qint64(-1);
    // A null step length counts as none, while a null offset is refused (the row "offset null"
    // below).
    QTest::newRow("null step length") << "{" + head + R"("audio": "b.mp3", "offsetMs": 1, "stepLengthMs": null})"
                                      << "/music/b.mp3" << qint64(1000000) << qint64(-1);
    QTest::newRow("no offset") << "{" + head + R"("audio": "b.mp3"})"
                               << "/music/b.mp3" << qint64(0) << qint64(-1);
    // The bounds themselves are allowed. -10000 ms is -10000000000 ns, which does not fit 32 bits,
    // hence the qint64 columns.
    QTest::newRow("lowest offset") << "{" + head + R"("audio": "b.mp3", "offsetMs": -10000})"
                                   << "/music/b.mp3" << qint64(-10000000000) << qint64(-1);
    QTest::newRow("highest offset, longest step")
        << "{" + head + R"("audio": "b.mp3", "offsetMs": 10000, "stepLengthMs": 60000})"
        << "/music/b.mp3" << qint64(10000000000) << qint64(60000000000);
    // 0.0005 ms * 1000000 = 500 ns: a fraction of a millisecond is kept, not rounded away.
    QTest::newRow("fraction of an offset") << "{" + head + R"("audio": "b.mp3", "offsetMs": 0.0005})"
                                           << "/music/b.mp3" << qint64(500) << qint64(-1);
    QTest::newRow("up a folder") << "{" + head + R"("audio": "../songs/x.flac"})"
                                 << "/songs/x.flac" << qint64(0) << qint64(-1);
    QTest::newRow("absolute path") << "{" + head + R"("audio": "/srv/x.wav"})"
                                   << "/srv/x.wav" << qint64(0) << qint64(-1);
    QTest::newRow("unknown keys are skipped") << "{" + head + R"("audio": "x.wav", "comment": [1, 2]})"
                                              << "/music/x.wav" << qint64(0) << qint64(-1);
}

void TstMusicFile::readsWhatIsValid()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, audio);
    QFETCH(qint64, offsetNs);
    QFETCH(qint64, stepNs);
    const PatternMusic music = parseMusicFile(json, QStringLiteral("/music"));
    QCOMPARE(music.audioPath, audio);
    QCOMPARE(music.offset.count(), offsetNs);
    // Turns the table's -1 into "has no value". The value is looked at behind the same test, as an
    // empty optional must not be dereferenced.
    QCOMPARE(music.stepLength.has_value(), stepNs >= 0);
    if (stepNs >= 0)
        QCOMPARE(music.stepLength->count(), stepNs);
}

void TstMusicFile::refusesWhatIsDamaged_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    const QByteArray head = R"("format": "rivelta-music", "version": 1, )";
    // Text that does not parse and text that parses to something other than an object end in the
    // same message.
    QTest::newRow("empty") << QByteArray() << "it is not a JSON object";
    QTest::newRow("cut short") << "{" + head + R"("audio": "x)"
                               << "it is not a JSON object";
    QTest::newRow("an array") << QByteArray("[1]") << "it is not a JSON object";
    // From here on a row damages one thing and leaves the rest valid, so the message can come from
    // that one key alone.
    QTest::newRow("no format") << QByteArray(R"({"version": 1, "audio": "x"})")
                               << R"(its format is not "rivelta-music")";
    QTest::newRow("other format") << QByteArray(R"({"format": "x", "version": 1, "audio": "x"})")
                                  << R"(its format is not "rivelta-music")";
    QTest::newRow("no version") << QByteArray(R"({"format": "rivelta-music", "audio": "x"})")
                                << "it has no valid version";
    QTest::newRow("version 0") << QByteArray(R"({"format": "rivelta-music", "version": 0, "audio": "x"})")
                               << "it has no valid version";
    // A version is a whole number from 1 up, written as a number. 1.5 and the text "1" are no
    // versions at all, while 2 is one, but too new, and gets a message that says so.
    QTest::newRow("version 1.5") << QByteArray(R"({"format": "rivelta-music", "version": 1.5, "audio": "x"})")
                                 << "it has no valid version";
    QTest::newRow("version as text") << QByteArray(R"({"format": "rivelta-music", "version": "1", "audio": "x"})")
                                     << "it has no valid version";
    QTest::newRow("newer version") << QByteArray(R"({"format": "rivelta-music", "version": 2, "audio": "x"})")
                                   << "it was written by a newer version of this program (format version 2)";
    QTest::newRow("no audio") << "{" + head + R"("offsetMs": 0})"
                              << "it names no audio file";
    QTest::newRow("empty audio") << "{" + head + R"("audio": ""})"
                                 << "it names no audio file";
    QTest::newRow("audio a number") << "{" + head + R"("audio": 5})"
                                    << "it names no audio file";
    // In a raw string the escape reaches the JSON parser as written and becomes a zero character
    // inside the name. System calls would end the path there and open "a", so it counts as no
    // name.
    QTest::newRow("zero in the path") << "{" + head + R"("audio": "a\u0000b"})"
                                      << "it names no audio file";
    const QString offsetMessage = "its offset is not a number of milliseconds from -10000 to 10000";
    // A thousandth of a millisecond below the range. Cut to whole milliseconds it would be -10000
    // and pass, so the bound has to be checked with the fraction still there.
    QTest::newRow("offset too low") << "{" + head + R"("audio": "x", "offsetMs": -10000.001})" << offsetMessage;
    QTest::newRow("offset too high") << "{" + head + R"("audio": "x", "offsetMs": 10001})" << offsetMessage;
    QTest::newRow("offset as text") << "{" + head + R"("audio": "x", "offsetMs": "5"})" << offsetMessage;
    QTest::newRow("offset null") << "{" + head + R"("audio": "x", "offsetMs": null})" << offsetMessage;
    const QString stepMessage = "its step length is not a number of milliseconds above 0 and up to 60000";
    QTest::newRow("step 0") << "{" + head + R"("audio": "x", "stepLengthMs": 0})" << stepMessage;
    // 0.0000001 ms is 0.0001 ns: above 0 as written, but 0 once it is a count of nanoseconds. The
    // check for "above 0" must therefore hold for the rounded value too.
    QTest::newRow("step rounds to 0") << "{" + head + R"("audio": "x", "stepLengthMs": 0.0000001})" << stepMessage;
    QTest::newRow("step negative") << "{" + head + R"("audio": "x", "stepLengthMs": -5})" << stepMessage;
    QTest::newRow("step too long") << "{" + head + R"("audio": "x", "stepLengthMs": 60000.5})" << stepMessage;
    // Far beyond what a 64-bit count of nanoseconds holds. Turning such a double into an integer
    // is undefined in C++, so the upper bound has to be checked before the conversion.
    QTest::newRow("step huge") << "{" + head + R"("audio": "x", "stepLengthMs": 1e300})" << stepMessage;
    QTest::newRow("step as text") << "{" + head + R"("audio": "x", "stepLengthMs": "469"})" << stepMessage;
}

void TstMusicFile::refusesWhatIsDamaged()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QCOMPARE(errorOf([&] { parseMusicFile(json, QStringLiteral("/music")); }), message);
}

void TstMusicFile::savedFileReadsBackTheSame_data()
{
    QTest::addColumn<qint64>("offsetNs");
    QTest::addColumn<qint64>("stepNs");
    QTest::newRow("whole") << qint64(-3000000000) << qint64(500000000);
    // 1234567 ns is 1.234567 ms, so the text needs all six decimals to give the same count back.
    QTest::newRow("fractions") << qint64(1234567) << qint64(468750000);
    // One nanosecond is 0.000001 ms in the file, the shortest step that is still above 0. It must
    // not be written as 0, which the parser refuses.
    QTest::newRow("a nanosecond step") << qint64(10000000000) << qint64(1);
    QTest::newRow("longest step") << qint64(-10000000000) << qint64(60000000000);
    QTest::newRow("no step") << qint64(0) << qint64(-1);
}

void TstMusicFile::savedFileReadsBackTheSame()
{
    QFETCH(qint64, offsetNs);
    QFETCH(qint64, stepNs);
    QTemporaryDir dir;
    PatternMusic music;
    // The folder "songs" is never made: the music file just names the song, and neither saving nor
    // reading needs it to exist.
    music.audioPath = dir.filePath(QStringLiteral("songs/a song.mp3"));
    music.offset = nanoseconds(offsetNs);
    if (stepNs >= 0)
        music.stepLength = nanoseconds(stepNs);
    const QString path = dir.filePath(QStringLiteral("show.rvmusic"));
    saveMusicFile(path, music);
    // Compares the whole value. The path must come back absolute although the file holds it
    // relative to its own folder.
    QCOMPARE(readMusicFile(path), music);
    saveMusicFile(path, music); // over the file that is there
    QCOMPARE(readMusicFile(path), music);
}

void TstMusicFile::audioPathIsWrittenRelative()
{
    PatternMusic music;
    music.audioPath = QStringLiteral("/data/songs/x.ogg");
    // Seen from /data/shows the song is one folder up and then down into songs, so
    // "../songs/x.ogg" is what must be written.
    const QByteArray text = serializeMusicFile(music, QStringLiteral("/data/shows"));
    QVERIFY2(text.contains(R"("audio": "../songs/x.ogg")"), text.constData());
    QVERIFY2(text.contains(R"("format": "rivelta-music")"), text.constData());
    QVERIFY2(text.contains(R"("version": 1)"), text.constData());
    // No step length was set, so the key is left out and not written with a null or a 0; a 0 would
    // be refused on reading.
    QVERIFY2(!text.contains("stepLengthMs"), text.constData());
    // The pattern and its music moved together to another folder: the song is found beside them.
    QCOMPARE(parseMusicFile(text, QStringLiteral("/elsewhere/shows")).audioPath,
             QStringLiteral("/elsewhere/songs/x.ogg"));
    // A song whose name begins with ":" is found beside the pattern, as
    // written, and read back the same.
    music.audioPath = QStringLiteral("/data/shows/:intro.ogg");
    const PatternMusic again =
        parseMusicFile(serializeMusicFile(music, QStringLiteral("/data/shows")), QStringLiteral("/data/shows"));
    QCOMPARE(again.audioPath, music.audioPath);
}

void TstMusicFile::readNamesTheFileAndTheDamage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.rvmusic"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Valid JSON with the right format and version, so the missing audio key is the one thing left
    // to complain about.
    f.write(R"({"format": "rivelta-music", "version": 1})");
    f.close();
    // The last part is the parser's own message, as in refusesWhatIsDamaged_data();
    // readMusicFile() puts the file's path in front of it.
    QCOMPARE(errorOf([&] { readMusicFile(path); }),
             QStringLiteral("The music file %1 is damaged: it names no audio file").arg(path));
}

void TstMusicFile::readRefusesAMissingOrHugeFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.rvmusic"));
    QCOMPARE(errorOf([&] { readMusicFile(missing); }), QStringLiteral("Cannot open file %1").arg(missing));
    // A folder in place of the file gets the same message as a missing file.
    QCOMPARE(errorOf([&] { readMusicFile(dir.path()); }), QStringLiteral("Cannot open file %1").arg(dir.path()));

    const QString huge = dir.filePath(QStringLiteral("huge.rvmusic"));
    QFile f(huge);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray json = R"({"format": "rivelta-music", "version": 1, "audio": "x", "pad": ")";
    // The padding alone is kMaxMusicFileSize bytes, so with the JSON around it the file is over
    // the limit. It sits in an unknown key of an otherwise valid file, so nothing but the size can
    // be the reason for the refusal.
    json += QByteArray(kMaxMusicFileSize, 'x') + "\"}";
    f.write(json);
    f.close();
    QCOMPARE(errorOf([&] { readMusicFile(huge); }),
             QStringLiteral("The music file %1 is damaged: it is too large").arg(huge));
}

void TstMusicFile::saveOverAFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.rvmusic"));
    // A folder that already has the file's name blocks the save for every user; a folder without
    // write permission would not stop root.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("show.rvmusic")));
    PatternMusic music;
    music.audioPath = dir.filePath(QStringLiteral("x.ogg"));
    // Just the beginning is compared, so the rest of the message may change without failing this
    // test.
    QVERIFY(errorOf([&] { saveMusicFile(path, music); }).startsWith(QStringLiteral("Cannot create file")));
}

QTEST_GUILESS_MAIN(TstMusicFile)
#include "tst_music_file.moc"
