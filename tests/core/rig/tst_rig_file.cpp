// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_of.h"
#include "rig_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace rivelta;

// Checks reading, writing and refusing of rig files, which are JSON with a format name, a version,
// a picture and a list of lamps. Most tests work on bytes in memory: parseRigFile turns them into
// a Rig, serializeRigFile turns a Rig back, and both take the folder that relative picture paths
// start from. The tests of readRigFile and saveRigFile go through real files in a temporary folder
// and check what the file layer adds, such as the path in a message. Declaring Rig as a metatype
// lets it stand in a column of the data tables.
Q_DECLARE_METATYPE(rivelta::Rig)

namespace {

// The keys that a valid file needs, without braces, so that a test can add more keys after them.
const QByteArray kHead = R"("format": "rivelta-rig", "version": 1)";

// A file of the given lamps (JSON objects written out).
QByteArray rigOf(const QByteArray &lamps, const QByteArray &more = QByteArray())
{
    return "{" + kHead + more + R"(, "lamps": [)" + lamps + "]}";
}

// Sets just the three keys a lamp must have. The rest keeps the defaults of RigLamp, so comparing
// with a lamp read from those three keys also checks the defaults the parser fills in.
RigLamp dotAt(int channel, double x, double y)
{
    RigLamp lamp;
    lamp.channel = channel;
    lamp.x = x;
    lamp.y = y;
    return lamp;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too, so no test goes on with half a file.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TstRigFile : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatIsValid_data();
    void readsWhatIsValid();
    void refusesWhatIsDamaged_data();
    void refusesWhatIsDamaged();
    void unknownKeysAreKeptAtEveryLevel();
    void savedFileReadsBackTheSame();
    void picturePathIsWrittenRelative();
    void lampWritesOnlyWhatItsShapeUses();
    void readNamesTheFileAndTheDamage();
    void readRefusesAMissingOrHugeFile();
    void saveOverAFolderFails();
    void channelNamesOfTheRig();
};

void TstRigFile::readsWhatIsValid_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Rig>("expected");

    // A missing list, an empty list, a null picture and an empty picture name must all read as
    // this same untouched Rig.
    Rig empty;
    QTest::newRow("no lamps key") << "{" + kHead + "}" << empty;
    QTest::newRow("empty list") << rigOf("") << empty;
    QTest::newRow("picture null") << "{" + kHead + R"(, "picture": null})" << empty;
    QTest::newRow("picture empty") << "{" + kHead + R"(, "picture": ""})" << empty;

    Rig picture;
    // Relative names are resolved against /rigs/house, the folder that readsWhatIsValid passes in:
    // "pictures/front.png" lands below it, and "../garden.jpg" becomes /rigs/garden.jpg with the
    // ".." worked out. An absolute name stays as it is.
    picture.picturePath = QStringLiteral("/rigs/house/pictures/front.png");
    QTest::newRow("picture relative") << "{" + kHead + R"(, "picture": "pictures/front.png"})" << picture;
    picture.picturePath = QStringLiteral("/rigs/garden.jpg");
    QTest::newRow("picture up a folder") << "{" + kHead + R"(, "picture": "../garden.jpg"})" << picture;
    picture.picturePath = QStringLiteral("/srv/pic.png");
    QTest::newRow("picture absolute") << "{" + kHead + R"(, "picture": "/srv/pic.png"})" << picture;

    Rig defaults;
    defaults.lamps.push_back(dotAt(7, 0.25, 0.75));
    QTest::newRow("a lamp with defaults") << rigOf(R"({"channel": 7, "x": 0.25, "y": 0.75})") << defaults;
    Rig edges;
    // Both ends of each range belong to it: channels 1 and 32, places 0 and 1. A place may be
    // written 1 or 1.0.
    edges.lamps = {dotAt(1, 0, 0), dotAt(32, 1, 1)};
    QTest::newRow("channels and places at the edges")
        << rigOf(R"({"channel": 1, "x": 0, "y": 0}, {"channel": 32, "x": 1.0, "y": 1})") << edges;

    Rig full;
    RigLamp dot = dotAt(5, 0.1, 0.2);
    dot.name = QStringLiteral("roof left");
    dot.colour = 0x40A0FF;
    // 0.5 is the largest size allowed; the damaged rows refuse 0.51.
    dot.size = 0.5;
    RigLamp string = dotAt(6, 0.1, 0.5);
    string.shape = LampShape::String;
    string.hasEnd = true;
    string.x2 = 0.9;
    string.y2 = 0.45;
    // 200 is the largest count and the bar's 2 the smallest; 201 and 1 are refused below.
    string.count = 200;
    // The file has this colour in lower case, "#ff0000", and the dot's in upper case: both are
    // read.
    string.colour = 0xff0000;
    RigLamp bar = dotAt(2, 0.3, 0.3);
    bar.shape = LampShape::Bar;
    bar.hasEnd = true;
    bar.x2 = 0.3;
    bar.y2 = 0.9;
    bar.size = 0.001;
    bar.count = 2;
    full.lamps = {dot, string, bar};
    // The bar's channel is written 2.0, which still counts as a whole number, while 1.5 is
    // refused. The channels run 5, 6, 2 to show that lamps are not sorted by channel.
    QTest::newRow("every shape, file order kept") << rigOf(
        R"({"channel": 5, "name": "roof left", "x": 0.1, "y": 0.2, "colour": "#40A0FF", "shape": "dot", "size": 0.5},
                    {"channel": 6, "x": 0.1, "y": 0.5, "x2": 0.9, "y2": 0.45, "shape": "string", "count": 200, "colour": "#ff0000"},
                    {"channel": 2.0, "x": 0.3, "y": 0.3, "x2": 0.3, "y2": 0.9, "shape": "bar", "size": 0.001, "count": 2})")
                                                  << full;
    Rig dotWithEnd;
    RigLamp kept = dotAt(3, 0.5, 0.5);
    // A dot needs no other end, but one found in the file must not be lost.
    kept.hasEnd = true;
    kept.x2 = 0.6;
    kept.y2 = 0.7;
    dotWithEnd.lamps = {kept};
    QTest::newRow("a dot keeps its other end")
        << rigOf(R"({"channel": 3, "x": 0.5, "y": 0.5, "x2": 0.6, "y2": 0.7})") << dotWithEnd;
}

void TstRigFile::readsWhatIsValid()
{
    QFETCH(QByteArray, json);
    QFETCH(Rig, expected);
    QCOMPARE(parseRigFile(json, QStringLiteral("/rigs/house")), expected);
}

// Each row damages one thing and gives the exact message expected. Lamps are counted from 0 in
// messages, so lamps[1] is the second.
void TstRigFile::refusesWhatIsDamaged_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QByteArray() << "it is not JSON (illegal value at character 0)";
    // The position is the length of the text: 1 for the brace, 37 for kHead and 12 for the start
    // of the list make 50. A change to kHead moves it.
    QTest::newRow("cut short") << "{" + kHead + R"(, "lamps": [)"
                               << "it is not JSON (unterminated array at character 50)";
    QTest::newRow("an array") << QByteArray("[1]") << "it is not a JSON object";
    QTest::newRow("no format") << QByteArray(R"({"version": 1})") << R"(format is not "rivelta-rig")";
    QTest::newRow("other format") << QByteArray(R"({"format": "rivelta-music", "version": 1})")
                                  << R"(format is not "rivelta-rig")";
    QTest::newRow("no version") << QByteArray(R"({"format": "rivelta-rig"})") << "version is not a whole number from 1";
    QTest::newRow("version 0") << QByteArray(R"({"format": "rivelta-rig", "version": 0})")
                               << "version is not a whole number from 1";
    QTest::newRow("version 1.5") << QByteArray(R"({"format": "rivelta-rig", "version": 1.5})")
                                 << "version is not a whole number from 1";
    QTest::newRow("version as text") << QByteArray(R"({"format": "rivelta-rig", "version": "1"})")
                                     << "version is not a whole number from 1";
    // A version above the known one gets a message of its own, as the file need not be damaged.
    QTest::newRow("newer version") << QByteArray(R"({"format": "rivelta-rig", "version": 2})")
                                   << "version is 2: the file was written by a newer version of this program";
    QTest::newRow("picture a number") << "{" + kHead + R"(, "picture": 5})"
                                      << "picture is not a file name";
    QTest::newRow("zero in the picture") << "{" + kHead + R"(, "picture": "a\u0000b"})"
                                         << "picture is not a file name";
    QTest::newRow("lamps an object") << "{" + kHead + R"(, "lamps": {}})"
                                     << "lamps is not a list";
    // Unlike the picture, the list of lamps may not be null; leaving the key out is the way to
    // have none.
    QTest::newRow("lamps null") << "{" + kHead + R"(, "lamps": null})"
                                << "lamps is not a list";
    // The first lamp is valid, so the message has to carry the index of the one at fault.
    QTest::newRow("lamp a number") << rigOf(R"({"channel": 1, "x": 0, "y": 0}, 5)") << "lamps[1] is not an object";

    // A valid place without braces, put last in most rows so that only the key under test can be
    // at fault.
    const QByteArray place = R"("x": 0.5, "y": 0.5)";
    QTest::newRow("no channel") << rigOf("{" + place + "}") << "lamps[0].channel is missing";
    QTest::newRow("channel 0") << rigOf(R"({"channel": 0, )" + place + "}")
                               << "lamps[0].channel is not a whole number from 1 to 32";
    QTest::newRow("channel 33") << rigOf(R"({"channel": 33, )" + place + "}")
                                << "lamps[0].channel is not a whole number from 1 to 32";
    QTest::newRow("channel 1.5") << rigOf(R"({"channel": 1.5, )" + place + "}")
                                 << "lamps[0].channel is not a whole number from 1 to 32";
    QTest::newRow("channel as text") << rigOf(R"({"channel": "4", )" + place + "}")
                                     << "lamps[0].channel is not a whole number from 1 to 32";
    // Channels 4, 5, 4: the message names the later lamp, 2, and the one that had the channel
    // first, 0.
    QTest::newRow("channel twice") << rigOf(R"({"channel": 4, )" + place + R"(}, {"channel": 5, )" + place
                                            + R"(}, {"channel": 4, )" + place + "}")
                                   << "lamps[2].channel is channel 4, which lamps[0] has already";
    QTest::newRow("no x") << rigOf(R"({"channel": 1, "y": 0.5})") << "lamps[0].x is missing";
    QTest::newRow("no y") << rigOf(R"({"channel": 1, "x": 0.5})") << "lamps[0].y is missing";
    QTest::newRow("x below 0") << rigOf(R"({"channel": 1, "x": -0.001, "y": 0.5})")
                               << "lamps[0].x is not a number from 0 to 1";
    QTest::newRow("y above 1") << rigOf(R"({"channel": 1, "x": 0.5, "y": 1.01})")
                               << "lamps[0].y is not a number from 0 to 1";
    QTest::newRow("x as text") << rigOf(R"({"channel": 1, "x": "0.5", "y": 0.5})")
                               << "lamps[0].x is not a number from 0 to 1";
    QTest::newRow("name a number") << rigOf(R"({"channel": 1, "name": 5, )" + place + "}")
                                   << "lamps[0].name is not text";
    // One character over the limit of 80.
    QTest::newRow("name too long") << rigOf(R"({"channel": 1, "name": ")" + QByteArray(81, 'a') + "\", " + place + "}")
                                   << "lamps[0].name is longer than 80 characters";
    // The raw string passes \n on as a JSON escape, so the line break is in the parsed name and
    // not in the file's text.
    QTest::newRow("name with a line break")
        << rigOf(R"({"channel": 1, "name": "a\nb", )" + place + "}") << "lamps[0].name holds a control character";
    QTest::newRow("colour without #") << rigOf(R"({"channel": 1, "colour": "FFD080", )" + place + "}")
                                      << "lamps[0].colour is not a colour written #RRGGBB";
    QTest::newRow("colour short") << rigOf(R"({"channel": 1, "colour": "#FFF", )" + place + "}")
                                  << "lamps[0].colour is not a colour written #RRGGBB";
    QTest::newRow("colour not hex") << rigOf(R"({"channel": 1, "colour": "#FFD08G", )" + place + "}")
                                    << "lamps[0].colour is not a colour written #RRGGBB";
    // 16777215 is 0xFFFFFF, which would fit a colour, but only the written form #RRGGBB is
    // accepted.
    QTest::newRow("colour a number") << rigOf(R"({"channel": 1, "colour": 16777215, )" + place + "}")
                                     << "lamps[0].colour is not a colour written #RRGGBB";
    QTest::newRow("unknown shape") << rigOf(R"({"channel": 1, "shape": "star", )" + place + "}")
                                   << R"(lamps[0].shape is not "dot", "bar" or "string")";
    QTest::newRow("shape upper case") << rigOf(R"({"channel": 1, "shape": "Dot", )" + place + "}")
                                      << R"(lamps[0].shape is not "dot", "bar" or "string")";
    // A bar or a string must have its other end, and the message says why. Once x2 is there, a
    // missing y2 gets the plain message, as in the row "half an end".
    QTest::newRow("bar without its end") << rigOf(R"({"channel": 1, "shape": "bar", )" + place + "}")
                                         << "lamps[0].x2 is missing: a bar runs from x, y to x2, y2";
    QTest::newRow("string without its end") << rigOf(R"({"channel": 1, "shape": "string", )" + place + "}")
                                            << "lamps[0].x2 is missing: a string runs from x, y to x2, y2";
    QTest::newRow("half an end") << rigOf(R"({"channel": 1, "shape": "bar", "x2": 0.4, )" + place + "}")
                                 << "lamps[0].y2 is missing";
    // No shape is given, so this is a dot. It may go without the other end, but one that is given
    // is still checked.
    QTest::newRow("end outside") << rigOf(R"({"channel": 1, "x2": 2, "y2": 0, )" + place + "}")
                                 << "lamps[0].x2 is not a number from 0 to 1";
    // The lower limit is left out of the range and the upper one belongs to it: 0 is refused, 0.5
    // is read.
    QTest::newRow("size 0") << rigOf(R"({"channel": 1, "size": 0, )" + place + "}")
                            << "lamps[0].size is not a number above 0 and up to 0.5";
    QTest::newRow("size too big") << rigOf(R"({"channel": 1, "size": 0.51, )" + place + "}")
                                  << "lamps[0].size is not a number above 0 and up to 0.5";
    QTest::newRow("size as text") << rigOf(R"({"channel": 1, "size": "big", )" + place + "}")
                                  << "lamps[0].size is not a number above 0 and up to 0.5";
    // Count is checked on a dot as well, though a dot does not write it.
    QTest::newRow("count 1") << rigOf(R"({"channel": 1, "count": 1, )" + place + "}")
                             << "lamps[0].count is not a whole number from 2 to 200";
    QTest::newRow("count 201") << rigOf(R"({"channel": 1, "count": 201, )" + place + "}")
                               << "lamps[0].count is not a whole number from 2 to 200";
    QTest::newRow("count 2.5") << rigOf(R"({"channel": 1, "count": 2.5, )" + place + "}")
                               << "lamps[0].count is not a whole number from 2 to 200";
}

void TstRigFile::refusesWhatIsDamaged()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // parseRigFile knows no file name, so its message stands bare here. readRigFile puts the path
    // in front, which readNamesTheFileAndTheDamage checks.
    QCOMPARE(errorOf([&] { parseRigFile(json, QStringLiteral("/rigs")); }), message);
}

// Keys this program does not know must survive reading, editing and saving, both beside the list
// and inside a lamp.
void TstRigFile::unknownKeysAreKeptAtEveryLevel()
{
    const QByteArray json = "{" + kHead + R"(, "author": {"name": "A", "tags": [1, "two", null]}, "grid": 8,
        "lamps": [{"channel": 3, "x": 0.5, "y": 0.5, "blink": true, "group": "roof"},
                  {"channel": 4, "x": 0.1, "y": 0.1}]})";
    Rig rig = parseRigFile(json, QStringLiteral("/rigs"));
    rig.lamps[0].x = 0.75; // an edit of a known key
    // A lamp made here and not read has no unknown keys; it must neither disturb the others nor
    // take over theirs.
    rig.lamps.push_back(dotAt(9, 0.2, 0.2));

    // The saved text is read as plain JSON, so that a mistake made alike in writing and in reading
    // cannot hide.
    const QJsonObject saved = QJsonDocument::fromJson(serializeRigFile(rig, QStringLiteral("/rigs"))).object();
    // QJsonValue() is null: even a null inside an unknown list is kept.
    QCOMPARE(saved.value("author").toObject().value("tags").toArray(), QJsonArray({1, "two", QJsonValue()}));
    QCOMPARE(saved.value("grid").toInt(), 8);
    const QJsonArray lamps = saved.value("lamps").toArray();
    QCOMPARE(lamps.size(), 3);
    QCOMPARE(lamps[0].toObject().value("blink"), QJsonValue(true));
    QCOMPARE(lamps[0].toObject().value("group"), QJsonValue("roof"));
    QCOMPARE(lamps[0].toObject().value("x").toDouble(), 0.75);
    // QJsonObject gives its keys sorted. This lamp was read from channel, x and y alone, and is
    // written with its defaults for colour, name, shape and size as well, but without x2, y2 and
    // count.
    QCOMPARE(lamps[1].toObject().keys(), QStringList({"channel", "colour", "name", "shape", "size", "x", "y"}));
    QCOMPARE(parseRigFile(QJsonDocument(saved).toJson(), QStringLiteral("/rigs")), rig);
}

void TstRigFile::savedFileReadsBackTheSame()
{
    QTemporaryDir dir;
    Rig rig;
    // The picture itself is never made: saving and reading a rig deal with its path and do not
    // need the file. The blank in the name has to survive.
    rig.picturePath = dir.filePath(QStringLiteral("pictures/the house.png"));
    // 1/3 has no finite decimal form, so enough digits must be written for the lamp to read back
    // equal. The tiny y2 below, 1e-9, must not be rounded to 0.
    RigLamp string = dotAt(12, 1.0 / 3.0, 0.123456789012345);
    string.name = QStringLiteral("Dachrinne – links ✓");
    string.shape = LampShape::String;
    string.hasEnd = true;
    string.x2 = 0.999999;
    string.y2 = 1e-9;
    string.count = 37;
    string.colour = 0x0A0B0C;
    string.size = 0.0125;
    rig.lamps = {dotAt(1, 0, 0), string};
    rig.unknown.insert(QStringLiteral("comment"), QStringLiteral("front of the house"));

    const QString path = dir.filePath(QStringLiteral("house.rvrig"));
    saveRigFile(path, rig);
    QCOMPARE(readRigFile(path), rig);
    saveRigFile(path, rig); // over the file that is there
    QCOMPARE(readRigFile(path), rig);
}

void TstRigFile::picturePathIsWrittenRelative()
{
    Rig rig;
    rig.picturePath = QStringLiteral("/data/pictures/house.png");
    // From /data/rigs the way to the picture is one folder up and down into pictures, hence
    // "../pictures/house.png".
    const QByteArray text = serializeRigFile(rig, QStringLiteral("/data/rigs"));
    QVERIFY2(text.contains(R"("picture": "../pictures/house.png")"), text.constData());
    QVERIFY2(text.contains(R"("format": "rivelta-rig")"), text.constData());
    QVERIFY2(text.contains(R"("version": 1)"), text.constData());
    // The rig and its picture moved together: the picture is found beside it.
    QCOMPARE(parseRigFile(text, QStringLiteral("/elsewhere/rigs")).picturePath,
             QStringLiteral("/elsewhere/pictures/house.png"));

    // Without a picture the key is left out, even where the file had one
    // that the user took away since.
    Rig none = parseRigFile("{" + kHead + R"(, "picture": "a.png"})", QStringLiteral("/x"));
    none.picturePath.clear();
    // The whole text is searched, so the key may not come back by way of the unknown keys either.
    QVERIFY(!serializeRigFile(none, QStringLiteral("/x")).contains("picture"));
}

void TstRigFile::lampWritesOnlyWhatItsShapeUses()
{
    Rig rig;
    RigLamp dot = dotAt(1, 0.5, 0.5);
    dot.colour = 0x00ff7f;
    RigLamp string = dotAt(2, 0.1, 0.1);
    string.shape = LampShape::String;
    string.hasEnd = true;
    rig.lamps = {dot, string};
    const QJsonArray lamps =
        QJsonDocument::fromJson(serializeRigFile(rig, QStringLiteral("/x"))).object().value("lamps").toArray();
    const QJsonObject d = lamps[0].toObject();
    // Colours are written in upper case with leading zeros kept: 0x00ff7f becomes #00FF7F.
    QCOMPARE(d.value("colour").toString(), QStringLiteral("#00FF7F"));
    QCOMPARE(d.value("shape").toString(), QStringLiteral("dot"));
    // What a dot has no use for is left out. It would be written if the dot had an other end, as
    // the row "a dot keeps its other end" needs that to be kept on reading.
    QVERIFY(!d.contains("x2") && !d.contains("y2") && !d.contains("count"));
    const QJsonObject s = lamps[1].toObject();
    QCOMPARE(s.value("shape").toString(), QStringLiteral("string"));
    // The count was never set above, so the string writes the default, spelled out in the file.
    QCOMPARE(s.value("count").toInt(), kDefaultStringCount);
    QVERIFY(s.contains("x2") && s.contains("y2"));
}

void TstRigFile::readNamesTheFileAndTheDamage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.rvrig"));
    // The first lamp is valid and the second has a colour by name, so the message has to say
    // lamps[1].
    QVERIFY(writeFile(
        path, rigOf(R"({"channel": 1, "x": 0.5, "y": 0.5}, {"channel": 2, "x": 0.5, "y": 0.5, "colour": "red"})")));
    QCOMPARE(errorOf([&] { readRigFile(path); }),
             QStringLiteral("The rig file %1 is damaged: lamps[1].colour is not a colour written #RRGGBB").arg(path));
}

void TstRigFile::readRefusesAMissingOrHugeFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.rvrig"));
    QCOMPARE(errorOf([&] { readRigFile(missing); }), QStringLiteral("Cannot open file %1").arg(missing));
    // A folder in place of the file gives the same message as a missing file.
    QCOMPARE(errorOf([&] { readRigFile(dir.path()); }), QStringLiteral("Cannot open file %1").arg(dir.path()));

    const QString huge = dir.filePath(QStringLiteral("huge.rvrig"));
    // The padding alone is as long as the limit, so the text around it takes the file over. It is
    // valid JSON with an unknown key, so nothing but the size can be the reason for the refusal.
    QVERIFY(writeFile(huge, "{" + kHead + R"(, "pad": ")" + QByteArray(kMaxRigFileSize, 'x') + "\"}"));
    QCOMPARE(errorOf([&] { readRigFile(huge); }),
             QStringLiteral("The rig file %1 is damaged: it is too large").arg(huge));
}

void TstRigFile::saveOverAFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("house.rvrig"));
    // A folder takes the place of the file, which saving must report and not try to get round.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("house.rvrig")));
    QVERIFY(errorOf([&] { saveRigFile(path, Rig()); }).startsWith(QStringLiteral("Cannot create file")));
}

void TstRigFile::channelNamesOfTheRig()
{
    Rig rig;
    RigLamp roof = dotAt(5, 0.5, 0.5);
    roof.name = QStringLiteral("roof left");
    rig.lamps = {dotAt(3, 0.1, 0.1), roof};
    QCOMPARE(rig.channelName(5), QStringLiteral("roof left"));
    // A lamp without a name and a channel without a lamp both give an empty name. lampOfChannel
    // tells the two apart: it gives null where there is no lamp.
    QCOMPARE(rig.channelName(3), QString());
    QCOMPARE(rig.channelName(4), QString());
    QCOMPARE(rig.lampOfChannel(5)->x, 0.5);
    QVERIFY(rig.lampOfChannel(6) == nullptr);
}

QTEST_GUILESS_MAIN(TstRigFile)
#include "tst_rig_file.moc"
