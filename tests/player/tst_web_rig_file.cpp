// SPDX-License-Identifier: GPL-3.0-or-later
// A rig file made ready for the web page: the lamps as the page draws them,
// the picture's bytes and type, a picture the page cannot show left out
// with a warning, a damaged rig refused.
#include "error.h"
#include "web_rig_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using rivelta::webRigOf;

// Each test writes a rig file, and its picture where needed, into a temporary folder and hands the
// rig's path to webRigOf. What comes back is JSON for the lamps and, apart from it, the picture's
// bytes and type; trouble with the picture arrives as a warning, while a damaged rig throws. The
// folder serves all tests of a run, so file names must not clash.
class TestWebRigFile : public QObject
{
    Q_OBJECT
private slots:
    void lampsAndPicture();
    void aPictureThePageCannotShowIsLeftOut_data();
    void aPictureThePageCannotShowIsLeftOut();
    void aDamagedRigIsRefused();

private:
    // Returns the full path, which webRigOf needs. A failure aborts the program: QVERIFY cannot be
    // used here, as it returns without a value, and no check after a missing file would mean
    // anything.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

void TestWebRigFile::lampsAndPicture()
{
    // The bytes are no PNG, so the type image/png expected below can only come from the file's
    // name.
    write("house.png", "not really a PNG, but the page decodes it, not the player");
    const QString rig = write("house.rvrig", R"({"format":"rivelta-rig","version":1,"picture":"house.png","lamps":[
        {"channel":5,"name":"roof left","x":0.25,"y":0.5,"colour":"#FF8000","shape":"dot","size":0.05},
        {"channel":6,"name":"eaves","x":0.1,"y":0.2,"x2":0.9,"y2":0.2,"colour":"#00FF00","shape":"string","count":12}]})");
    // Old text in the warning must be gone after a good read, or the caller would report a problem
    // that is not there.
    QString warning = "stale";
    const rivelta::web::WebRig web = webRigOf(rig, warning);
    QCOMPARE(warning, QString());
    QCOMPARE(web.picture, QByteArray("not really a PNG, but the page decodes it, not the player"));
    QCOMPARE(web.pictureType, QByteArray("image/png"));
    const QJsonObject json = QJsonDocument::fromJson(web.json).object();
    // The JSON only says whether there is a picture; its bytes travel separately.
    QCOMPARE(json.value("picture").toBool(), true);
    const QJsonArray lamps = json.value("lamps").toArray();
    QCOMPARE(lamps.size(), 2);
    const QJsonObject dot = lamps[0].toObject();
    QCOMPARE(dot.value("channel").toInt(), 5);
    QCOMPARE(dot.value("name").toString(), QStringLiteral("roof left"));
    // The comparison ignores letter case, so the colour may be written as #ff8000 too.
    QCOMPARE(dot.value("colour").toString().toUpper(), QStringLiteral("#FF8000"));
    QCOMPARE(dot.value("shape").toString(), QStringLiteral("dot"));
    QCOMPARE(dot.value("x").toDouble(), 0.25);
    // A dot has one point. An end point belongs to strings alone and must not appear here, not
    // even as zero.
    QVERIFY(!dot.contains("x2"));
    const QJsonObject string = lamps[1].toObject();
    QCOMPARE(string.value("shape").toString(), QStringLiteral("string"));
    QCOMPARE(string.value("x2").toDouble(), 0.9);
    QCOMPARE(string.value("count").toInt(), 12);
}

void TestWebRigFile::aPictureThePageCannotShowIsLeftOut_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("warningHas");
    // Nothing in this class may ever write gone.png, since the folder is shared.
    QTest::newRow("missing") << "gone.png" << false << "without its picture";
    QTest::newRow("a kind browsers do not draw") << "house.tiff" << true << "PNG, JPEG, GIF, WebP or BMP only";
}

void TestWebRigFile::aPictureThePageCannotShowIsLeftOut()
{
    QFETCH(QString, picture);
    QFETCH(bool, exists);
    QFETCH(QString, warningHas);
    if (exists)
        write(picture, "II*\0");
    // The lamp gives only a channel and a position, which is enough for a rig to be read.
    const QString rig = write("other.rvrig",
                              QStringLiteral(R"({"format":"rivelta-rig","version":1,"picture":"%1",
        "lamps":[{"channel":1,"x":0.5,"y":0.5}]})")
                                  .arg(picture)
                                  .toUtf8());
    QString warning;
    const rivelta::web::WebRig web = webRigOf(rig, warning);
    QVERIFY2(warning.contains(warningHas), qPrintable(warning));
    // Picture bytes, flag and warning have to agree: with the flag still true the page would ask
    // for a picture that is not there.
    QVERIFY(web.picture.isEmpty());
    QCOMPARE(QJsonDocument::fromJson(web.json).object().value("picture").toBool(), false);
    // Losing the picture must not cost the lamps.
    QCOMPARE(QJsonDocument::fromJson(web.json).object().value("lamps").toArray().size(), 1);
}

void TestWebRigFile::aDamagedRigIsRefused()
{
    const QString rig = write("bad.rvrig", R"({"format":"rivelta-rig","version":1,"lamps":[{"channel":99}]})");
    QString warning;
    try {
        webRigOf(rig, warning);
        // Reached only when nothing was thrown.
        QFAIL("a damaged rig was read");
    } catch (const rivelta::Error &e) {
        // The message must name the place, by index from 0 and by field, so that a user can find
        // the lamp in a long file.
        QVERIFY2(e.message().contains("lamps[0].channel"), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestWebRigFile)
#include "tst_web_rig_file.moc"
