// SPDX-License-Identifier: GPL-3.0-or-later
// The plugin's settings file: where it lives, a round trip, and damage.
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace brxparport;

// Checks that saveSettings and loadSettings agree with each other, and that loadSettings falls
// back to Settings{} for a file it cannot accept. Registering the type here lets whole Settings
// values be columns of the data tables. Round trips go through both functions, while the parsing
// tests put raw bytes on disk with writeFile, so a mistake shared by saving and loading cannot
// hide. Every test works in its own temporary folder.
Q_DECLARE_METATYPE(Settings)

namespace {

// Opened without the Text flag, so CR LF and control bytes reach the disk unchanged on every
// platform. The QFile closes on return, and the caller can load the file at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestParportSettings : public QObject
{
    Q_OBJECT
private slots:
    void pathFollowsXdgConfigHome();
    void roundTrip_data();
    void roundTrip();
    void readsWhatAUserWrites_data();
    void readsWhatAUserWrites();
    void damagedFileGivesDefaults_data();
    void damagedFileGivesDefaults();
    void missingFileGivesDefaults();
    void unwritableTargetIsReported();
};

void TestParportSettings::pathFollowsXdgConfigHome()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path()));
    const QString path = defaultSettingsPath();
    // Put back before the comparison: a failing QCOMPARE returns from the test at once and would
    // leave later tests with the temporary path.
    qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(path, tmp.path() + QStringLiteral("/Rivelta/BRX_Parport.conf"));
}

void TestParportSettings::roundTrip_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::newRow("defaults") << Settings{};
    QTest::newRow("marlex on a card") << Settings{QStringLiteral("D000h"), RigMode::Marlex, 2500};
    QTest::newRow("device, longest pulse") << Settings{QStringLiteral("/dev/parport1"), RigMode::Triac, kMaxPulseLoops};
    // Only the first = may separate key from value. A line port=/tmp/my port=1 has to give back
    // /tmp/my port=1, inner blank included. The pulse of 1 is also the shortest allowed, since 0
    // is refused below.
    QTest::newRow("path with blanks and =") << Settings{QStringLiteral("/tmp/my port=1"), RigMode::Marlex, 1};
}

void TestParportSettings::roundTrip()
{
    QFETCH(Settings, settings);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The folder does not exist yet: a first save makes it.
    const QString path = tmp.path() + QStringLiteral("/Rivelta/BRX_Parport.conf");
    QString error;
    QVERIFY2(saveSettings(path, settings, &error), qPrintable(error));
    QCOMPARE(loadSettings(path), settings);
}

void TestParportSettings::readsWhatAUserWrites_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Settings>("settings");
    QTest::newRow("empty file") << QByteArray() << Settings{};
    // Keys that are left out keep their defaults, spelled out here as 378h and 100 so that a
    // changed default shows up.
    QTest::newRow("only the mode") << QByteArray("mode=marlex\n")
                                   << Settings{QStringLiteral("378h"), RigMode::Marlex, 100};
    // Blanks are trimmed around both key and value, and the CR goes with them: "  port = 278h \r"
    // gives 278h. The missing mode falls back to Triac.
    QTest::newRow("blanks, comments, CR LF") << QByteArray("# mine\r\n  port = 278h \r\n\r\npulse= 40\r\n")
                                             << Settings{QStringLiteral("278h"), RigMode::Triac, 40};
}

void TestParportSettings::readsWhatAUserWrites()
{
    QFETCH(QByteArray, text);
    QFETCH(Settings, settings);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("BRX_Parport.conf"));
    writeFile(path, text);
    QCOMPARE(loadSettings(path), settings);
}

void TestParportSettings::damagedFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each one begins with a good line: a damaged file is dropped as a whole.
    QTest::newRow("unknown mode") << QByteArray("port=278h\nmode=dmx\n");
    QTest::newRow("pulse not a number") << QByteArray("port=278h\npulse=fast\n");
    QTest::newRow("pulse zero") << QByteArray("port=278h\npulse=0\n");
    // One above the longest pulse a file may ask for; the value must be refused, not cut down to
    // the limit.
    QTest::newRow("pulse too long") << QByteArray("port=278h\npulse=1000001\n");
    QTest::newRow("negative pulse") << QByteArray("port=278h\npulse=-5\n");
    QTest::newRow("line without =") << QByteArray("port=278h\ngarbage\n");
    // The good line here is the mode, as the port is the damaged one. Marlex differs from the
    // default Triac, so keeping that line would fail the comparison.
    QTest::newRow("empty port") << QByteArray("mode=marlex\nport=\n");
    QTest::newRow("unknown key") << QByteArray("port=278h\ncolour=red\n");
    QTest::newRow("binary") << QByteArray("port=278h\n\x01\x02\xff\xfe", 13);
    // The filler is a comment line, which is fine in a small file, so only the size of 5010 bytes
    // can get this one dropped.
    QTest::newRow("huge") << QByteArray("port=278h\n") + QByteArray(5000, '#');
}

void TestParportSettings::damagedFileGivesDefaults()
{
    QFETCH(QByteArray, text);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("BRX_Parport.conf"));
    writeFile(path, text);
    QCOMPARE(loadSettings(path), Settings{});
}

void TestParportSettings::missingFileGivesDefaults()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QCOMPARE(loadSettings(tmp.filePath(QStringLiteral("missing.conf"))), Settings{});
}

void TestParportSettings::unwritableTargetIsReported()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A folder where the file should be: the save cannot replace it.
    const QString path = tmp.filePath(QStringLiteral("BRX_Parport.conf"));
    QVERIFY(QDir().mkpath(path));
    QString error;
    QVERIFY(!saveSettings(path, Settings{QStringLiteral("278h"), RigMode::Marlex, 5}, &error));
    QVERIFY(!error.isEmpty());
    // The failed save must leave what was at the target alone, not remove the folder to make room.
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(TestParportSettings)
#include "tst_parport_settings.moc"
