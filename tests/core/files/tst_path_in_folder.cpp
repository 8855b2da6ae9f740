// SPDX-License-Identifier: GPL-3.0-or-later
// A path one of our files writes, seen from that file's folder: relative
// and absolute names, separators, dot segments, and names that begin with
// ":" (files like any other, not Qt's built-in resources).
#include "path_in_folder.h"

#include <QtTest>

// Checks rivelta::pathInFolder as a function of two texts: paths() runs once for each row of
// paths_data(), hands over a folder and a name as written, and compares the result with the
// expected path. No row makes a file or folder, so the result must come from the text and not from
// what lies on the disk. A new case is a new row, its three values in the order of the columns.
class TestPathInFolder : public QObject
{
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
};

void TestPathInFolder::paths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("path");
    QTest::newRow("beside") << "/shows/club"
                            << "song.ogg"
                            << "/shows/club/song.ogg";
    QTest::newRow("below") << "/shows/club"
                           << "songs/a b.mp3"
                           << "/shows/club/songs/a b.mp3";
    QTest::newRow("above") << "/shows/club"
                           << "../shared/snow.LTP"
                           << "/shows/shared/snow.LTP";
    // An absolute name wins over the folder, but its dot segments are still resolved:
    // /srv/x/../y.png becomes /srv/y.png.
    QTest::newRow("absolute") << "/shows/club"
                              << "/srv/x/../y.png"
                              << "/srv/y.png";
    QTest::newRow("dot segments") << "/shows/club/"
                                  << "./a/./b.ogg"
                                  << "/shows/club/a/b.ogg";
    QTest::newRow("a name with a colon first") << "/shows/club"
                                               << ":intro.mp3"
                                               << "/shows/club/:intro.mp3";
    QTest::newRow("resource-like") << "/shows/club"
                                   << ":/a b.mp3"
                                   << "/shows/club/:/a b.mp3";
    // An empty name stays empty and does not become the folder itself, so a caller can still tell
    // that no file was named.
    QTest::newRow("empty") << "/shows/club"
                           << ""
                           << "";
}

void TestPathInFolder::paths()
{
    QFETCH(QString, folder);
    QFETCH(QString, written);
    QFETCH(QString, path);
    QCOMPARE(rivelta::pathInFolder(folder, written), path);
}

QTEST_GUILESS_MAIN(TestPathInFolder)
#include "tst_path_in_folder.moc"
