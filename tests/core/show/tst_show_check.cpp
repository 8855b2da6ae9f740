// SPDX-License-Identifier: GPL-3.0-or-later
// The files a show names: read as patterns, found as songs, each problem at
// the JSON path that names the file.
#include "error.h"
#include "music_file.h"
#include "show_check.h"
#include "show_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rivelta;

namespace {

// QVERIFY leaves the function it stands in with a bare return, so this helper has to return void.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList texts(const ShowProblems &problems)
{
    QStringList out;
    for (const ShowProblem &p : problems)
        out << p.text();
    return out;
}

} // namespace

// The one test builds a folder of good and damaged files, reads a show that names them, and
// compares the full list of problems from checkShowFiles.
class TestShowCheck : public QObject
{
    Q_OBJECT
private slots:
    void everyNamedFileIsChecked();
};

void TestShowCheck::everyNamedFileIsChecked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir d(dir.path());
    // The folder is also named as a pattern in leadOut[2], where it has to fail like a file that
    // cannot be opened.
    d.mkdir("songs");
    write(d.filePath("good.LTP"), "11111111111111111111111111111111\n10000000000000000000000000000000\n");
    write(d.filePath("empty.LTP"), "");
    write(d.filePath("songs/one.ogg"), "OggS");
    write(d.filePath("tuned.LTP"), "11111111111111111111111111111111\n10000000000000000000000000000000\n");
    // songs/three.ogg is not created, so tuned.LTP has a problem in items[2], while items[3] names
    // songs/one.ogg itself and has none.
    write(d.filePath("tuned.rvmusic"), R"({"format":"rivelta-music","version":1,"audio":"songs/three.ogg"})");
    write(d.filePath("broken.LTP"), "11111111111111111111111111111111\n10000000000000000000000000000000\n");
    write(d.filePath("broken.rvmusic"), "{");
    write(d.filePath("show.rvshow"), R"({"format":"rivelta-show","version":1,"playlists":[
        {"name":"A","leadIn":[{"pattern":"good.LTP"}],
         "items":[{"pattern":"good.LTP","audio":"songs/one.ogg"},{"pattern":"gone.LTP","audio":"songs/two.ogg"},
                  {"pattern":"tuned.LTP"},{"pattern":"tuned.LTP","audio":"songs/one.ogg"},{"pattern":"broken.LTP"}],
         "leadOut":[{"pattern":"empty.LTP"},{"pattern":"gone.LTP"},{"pattern":"songs"}]}]})");
    // Reading succeeds although files are missing: the reader judges the JSON, and checkShowFiles
    // looks at the files.
    const ShowReading r = readShowFile(d.filePath("show.rvshow"));
    QVERIFY(r.ok());
    const QString base = d.absolutePath() + '/';
    // The wording comes from readMusicFile itself, so the test does not repeat the text of a JSON
    // error. Without an exception the string stays empty and the QVERIFY below fails.
    QString brokenMusic;
    try {
        readMusicFile(d.filePath("broken.rvmusic"));
    } catch (const Error &e) {
        brokenMusic = e.message();
    }
    QVERIFY(brokenMusic.contains("broken.rvmusic"));
    // Order counts: items come before leadOut, and an item's pattern before its audio. gone.LTP is
    // listed twice, once for each place that names it.
    QCOMPARE(texts(checkShowFiles(r.show)),
             (QStringList{"playlists[0].items[1].pattern: Cannot open file " + base + "gone.LTP",
                          "playlists[0].items[1].audio: Cannot open file " + base + "songs/two.ogg",
                          // a music file's song, unless the item names its own; a damaged music file
                          "playlists[0].items[2].pattern: Cannot open file " + base + "songs/three.ogg",
                          "playlists[0].items[4].pattern: " + brokenMusic,
                          "playlists[0].leadOut[0].pattern: The file " + base
                              + "empty.LTP holds no pattern line and was not loaded",
                          "playlists[0].leadOut[1].pattern: Cannot open file " + base + "gone.LTP",
                          "playlists[0].leadOut[2].pattern: Cannot open file " + base + "songs"}));
}

QTEST_GUILESS_MAIN(TestShowCheck)
#include "tst_show_check.moc"
