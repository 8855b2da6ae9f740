// SPDX-License-Identifier: GPL-3.0-or-later
// The delay of each audio output in the per-user settings: written and read
// back by output name, kept in its own key beside the editor's values, and
// a saved value that is no whole number of milliseconds within the bounds
// ignored (0).
#include "error.h"
#include "output_delay.h"

#include <QtTest>

using namespace rivelta;
using std::chrono::milliseconds;

// Checks that writeOutputDelay and readOutputDelay keep one delay per output name, and that a bad
// saved value reads as 0 with the damaged flag set. init() runs before every test and every table
// row and points XDG_CONFIG_HOME at a fresh temporary folder, so they share no settings with each
// other or with the user. A test then goes through the two functions, or first puts exact bytes in
// the file with writeRaw(); path() is the place where both have to meet.
class TestOutputDelay : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void delaysRoundTripByOutputName();
    void noSettingsIsNoDelay();
    void savedValueIsReadWithinTheBounds_data();
    void savedValueIsReadWithinTheBounds();
    void writeKeepsTheBounds();

private:
    QString path() const { return m_dir->path() + QStringLiteral("/Rivelta/settings.conf"); }
    void writeRaw(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOutputDelay::init()
{
    // Assigning the new folder destroys the last one, which removes it from the disk. The member
    // keeps the folder in being until the next test starts.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
}

// Replaces the whole settings file and makes its folder first. A failed check ends this function
// alone, as QVERIFY returns from where it stands; the calling test is marked failed but runs on.
void TestOutputDelay::writeRaw(const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path()).path()));
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestOutputDelay::delaysRoundTripByOutputName()
{
    writeRaw("[Software\\Rivelta]\nKeepTime:int=1\n");
    writeOutputDelay(QStringLiteral("alsa:hw:1,0"), milliseconds(450));
    writeOutputDelay(QStringLiteral("pulse"), milliseconds(-120));
    writeOutputDelay(QStringLiteral("alsa:hw:1,0"), milliseconds(400)); // replaces
    QCOMPARE(readOutputDelay(QStringLiteral("alsa:hw:1,0")).delay, milliseconds(400));
    QCOMPARE(readOutputDelay(QStringLiteral("pulse")).delay, milliseconds(-120));
    QVERIFY(!readOutputDelay(QStringLiteral("pulse")).damaged);
    // Another output has none of its own.
    QCOMPARE(readOutputDelay(QStringLiteral("alsa")).delay, milliseconds(0));
    QVERIFY(!readOutputDelay(QStringLiteral("alsa")).damaged);

    // A key of its own, the editor's values left as they were.
    QFile f(path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY2(text.contains("[Software\\Rivelta]\nKeepTime:int=1\n"), text.constData());
    QVERIFY2(text.contains("[Software\\Rivelta\\AudioOutputDelays]\n"), text.constData());
    // A colon parts a name from its type in this file, as in KeepTime:int=1, so the colons of an
    // output name are written as %3A. The comma has no such role and stays.
    QVERIFY2(text.contains("alsa%3Ahw%3A1,0:int=400\n"), text.constData());
    QVERIFY2(text.contains("pulse:int=-120\n"), text.constData());
}

void TestOutputDelay::noSettingsIsNoDelay()
{
    const SavedOutputDelay none = readOutputDelay(QStringLiteral("auto"));
    QCOMPARE(none.delay, milliseconds(0));
    QVERIFY(!none.damaged);
    QVERIFY(!QFile::exists(path())); // reading makes nothing
}

void TestOutputDelay::savedValueIsReadWithinTheBounds_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("zero") << QByteArray("pulse:int=0") << 0 << false;
    QTest::newRow("the lowest") << QByteArray("pulse:int=-2000") << -2000 << false;
    QTest::newRow("the highest") << QByteArray("pulse:int=10000") << 10000 << false;
    QTest::newRow("below the lowest") << QByteArray("pulse:int=-2001") << 0 << true;
    QTest::newRow("above the highest") << QByteArray("pulse:int=10001") << 0 << true;
    // The text begins with a number, but it is not taken as 300.
    QTest::newRow("a text") << QByteArray("pulse:text=300 ms") << 0 << true;
    QTest::newRow("an empty text, as none") << QByteArray("pulse:text=") << 0 << false;
    QTest::newRow("names match without regard to case") << QByteArray("PULSE:int=75") << 75 << false;
    // One bad line damages the whole file: nothing is read from it.
    QTest::newRow("a damaged file") << QByteArray("pulse:int=3x") << 0 << true;
}

void TestOutputDelay::savedValueIsReadWithinTheBounds()
{
    QFETCH(QByteArray, value);
    QFETCH(int, delayMs);
    QFETCH(bool, damaged);
    // Another output's delay stands in front of the tested line. No row expects 5, so a mix-up of
    // the two names would show.
    writeRaw("[Software\\Rivelta]\n[Software\\Rivelta\\AudioOutputDelays]\nauto:int=5\n" + value + "\n");
    const SavedOutputDelay read = readOutputDelay(QStringLiteral("pulse"));
    QCOMPARE(read.delay, milliseconds(delayMs));
    QCOMPARE(read.damaged, damaged);
}

void TestOutputDelay::writeKeepsTheBounds()
{
    // A value out of bounds is brought to the nearest bound before it is written. Were 60000 saved
    // as it is, reading would find it damaged and give 0, not kMaxOutputDelay.
    writeOutputDelay(QStringLiteral("auto"), milliseconds(60000));
    QCOMPARE(readOutputDelay(QStringLiteral("auto")).delay, kMaxOutputDelay);
    writeOutputDelay(QStringLiteral("auto"), milliseconds(-60000));
    QCOMPARE(readOutputDelay(QStringLiteral("auto")).delay, kMinOutputDelay);
}

QTEST_GUILESS_MAIN(TestOutputDelay)
#include "tst_output_delay.moc"
