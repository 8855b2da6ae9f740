// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' text form, its checks, and the file that holds it.
#include "ola_settings.h"
#include "settings_file.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brxola;

// Text and disk are tested apart: formatSettings and parseSettings must undo each other and refuse
// damaged text, while the object from settingsFile() loads, saves and locates the file. A slot
// ending in _data fills a table, and Qt Test runs the slot of the same name once per row, with
// QFETCH reading the columns. The metatype declaration lets a whole OlaSettings be one such
// column. Tests that touch the disk use their own temporary folder. The path test changes the
// process environment, and it is declared last because Qt Test runs slots in declaration order.
Q_DECLARE_METATYPE(brxola::OlaSettings)

class TestOlaSettings : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<OlaSettings>("settings");
        QTest::newRow("defaults") << OlaSettings{};
        // 481 is the highest start that fits all 32 channels: 481 + 31 = 512, the last DMX slot.
        QTest::newRow("levels from 481 on universe 0") << OlaSettings{0, 481, ValueMode::Levels};
        QTest::newRow("largest universe") << OlaSettings{kMaxUniverse, 7, ValueMode::OnOff};
    }
    void roundTrip()
    {
        QFETCH(OlaSettings, settings);
        const auto back = parseSettings(formatSettings(settings));
        QVERIFY(back);
        QCOMPARE(*back == settings, true);
    }

    void damagedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray good = "version=1\nuniverse=2\nstart=3\nvalues=levels\n";
        // Were this base text refused, the rows built from it would pass for the wrong reason.
        QVERIFY(parseSettings(good)); // the rows below differ from it in one point
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("missing key") << QByteArray("version=1\nuniverse=2\nstart=3\n");
        // The good text ends with a line break, so whatever is appended becomes a line of its own.
        QTest::newRow("unknown key") << good + "colour=red\n";
        // The second start differs from the first (4 against 3), and the parser must refuse the
        // text instead of picking one.
        QTest::newRow("repeated key") << good + "start=4\n";
        QTest::newRow("other version") << QByteArray("version=2\nuniverse=2\nstart=3\nvalues=levels\n");
        QTest::newRow("start 0") << QByteArray("version=1\nuniverse=2\nstart=0\nvalues=levels\n");
        QTest::newRow("start 482") << QByteArray("version=1\nuniverse=2\nstart=482\nvalues=levels\n");
        QTest::newRow("negative universe") << QByteArray("version=1\nuniverse=-1\nstart=3\nvalues=levels\n");
        QTest::newRow("universe not a number") << QByteArray("version=1\nuniverse=one\nstart=3\nvalues=levels\n");
        QTest::newRow("unknown values") << QByteArray("version=1\nuniverse=2\nstart=3\nvalues=dim\n");
        QTest::newRow("line without =") << good + "start\n";
        // The byte 0xff never occurs in UTF-8. It sits in a # line, which is otherwise skipped, so
        // only the encoding can cause the refusal.
        QTest::newRow("not UTF-8") << QByteArray("version=1\nuniverse=2\nstart=3\nvalues=levels\n#\xff\n");
    }
    void damagedText()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!parseSettings(text));
    }

    void commentsAndWindowsLineEndsAreRead()
    {
        const auto s = parseSettings("# mine\r\nversion=1\r\n\r\nuniverse=5\r\nstart=10\r\nvalues=onoff\r\n");
        QVERIFY(s);
        QCOMPARE(s->universe, 5);
        QCOMPARE(s->startAddress, 10);
    }

    void missingOrDamagedFileGivesDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BRX_OLA.conf");
        QVERIFY(settingsFile().load(path) == OlaSettings{});
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A valid line without the other keys: load must return the defaults as a whole, not
        // defaults with universe 9 filled in.
        f.write("universe=9\n");
        // Closing flushes the text to disk before load reads it.
        f.close();
        QVERIFY(settingsFile().load(path) == OlaSettings{});
    }

    void savedSettingsLoadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new folder/BRX_OLA.conf"); // the folder is made
        const OlaSettings s{12, 200, ValueMode::Levels};
        QString error;
        QVERIFY2(settingsFile().save(path, s, &error), qPrintable(error));
        QVERIFY(settingsFile().load(path) == s);
    }

    void failedSaveSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BRX_OLA.conf");
        QVERIFY(QDir().mkpath(path)); // a folder where the file should go: no one may replace it
        QString error;
        QVERIFY(!settingsFile().save(path, OlaSettings{4, 1, ValueMode::OnOff}, &error));
        QVERIFY2(error.startsWith("Could not save the settings to"), qPrintable(error));
        QVERIFY(QFileInfo(path).isDir());
    }

    void pathFollowsXdgConfigHome()
    {
        qputenv("XDG_CONFIG_HOME", "/somewhere/config");
        QCOMPARE(settingsFile().path(), QString("/somewhere/config/Rivelta/BRX_OLA.conf"));
        // The XDG rules accept absolute paths only, so a relative value counts as unset and the
        // path falls back to .config in the home folder.
        qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
        QCOMPARE(settingsFile().path(), QDir::homePath() + "/.config/Rivelta/BRX_OLA.conf");
    }
};

QTEST_APPLESS_MAIN(TestOlaSettings)
#include "tst_ola_settings.moc"
