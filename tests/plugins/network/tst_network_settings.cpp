// SPDX-License-Identifier: GPL-3.0-or-later
// The settings: checks, text form, and the file of the plugin's own.
#include "network_settings.h"
#include "settings_file.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brxnet;

namespace {

// The starting point of the tests below: each changes just the fields it is about, so a refusal
// can be put down to those. damagedText_data() also relies on the text form of these values.
NetworkSettings valid()
{
    NetworkSettings s = defaultSettings();
    s.configured = true;
    s.host = "127.0.0.1";
    return s;
}

} // namespace

class TestNetworkSettings : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAreUnconfigured()
    {
        // Two separate calls are needed to see that the CID is made anew each time and not fixed
        // or shared.
        const NetworkSettings a = defaultSettings(), b = defaultSettings();
        QVERIFY(!a.configured);
        QVERIFY(!a.cid.isNull());
        QVERIFY(a.cid != b.cid); // random per new user
        QCOMPARE(a.universe, 1);
        QCOMPARE(a.startAddress, 1);
        QCOMPARE(a.values, ValueMode::OnOff);
    }

    void validation_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("universe");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("iface");
        QTest::addColumn<QString>("problem"); // a word the message must hold; empty: valid
        // The enum values travel as int, a type Qt Test already knows, and validation() casts them
        // back.
        const int sacn = int(Protocol::Sacn), art = int(Protocol::ArtNet);
        QTest::newRow("sACN unicast") << sacn << false << "192.168.1.50" << 1 << 1 << ""
                                      << "";
        QTest::newRow("sACN host name") << sacn << false << "wled-kitchen.local" << 1 << 1 << ""
                                        << "";
        QTest::newRow("sACN IPv6") << sacn << false << "::1" << 1 << 1 << ""
                                   << "";
        // Both numbers are the highest allowed, and multicast needs no host. The rows with 64000
        // and 482 go one step past these limits, those with 0 one step below the lowest.
        QTest::newRow("sACN multicast without host") << sacn << true << "" << 63999 << 481 << ""
                                                     << "";
        QTest::newRow("sACN multicast, interface") << sacn << true << "" << 7 << 1 << "127.0.0.1"
                                                   << "";
        QTest::newRow("sACN universe 0") << sacn << false << "10.0.0.1" << 0 << 1 << ""
                                         << "1 to 63999";
        QTest::newRow("sACN universe 64000") << sacn << false << "10.0.0.1" << 64000 << 1 << ""
                                             << "1 to 63999";
        // 0 is a proper Port-Address for Art-Net, while the same number is refused as an sACN
        // universe above. The range check must therefore depend on the protocol.
        QTest::newRow("Art-Net Port-Address 0") << art << false << "10.0.0.1" << 0 << 1 << ""
                                                << "";
        QTest::newRow("Art-Net Port-Address 32767") << art << false << "10.0.0.1" << 32767 << 1 << ""
                                                    << "";
        QTest::newRow("Art-Net Port-Address 32768") << art << false << "10.0.0.1" << 32768 << 1 << ""
                                                    << "0 to 32767";
        QTest::newRow("Art-Net multicast") << art << true << "" << 0 << 1 << ""
                                           << "one node";
        QTest::newRow("start 0") << sacn << false << "10.0.0.1" << 1 << 0 << ""
                                 << "481";
        QTest::newRow("start 482") << sacn << false << "10.0.0.1" << 1 << 482 << ""
                                   << "481";
        // Blanks alone count as no host and ask for one; a blank inside a name, as in the next
        // row, gives the message for a malformed host instead.
        QTest::newRow("empty host") << sacn << false << "  " << 1 << 1 << ""
                                    << "Enter";
        QTest::newRow("host with blanks") << art << false << "my node" << 1 << 1 << ""
                                          << "not a valid";
        QTest::newRow("host with a bad label") << sacn << false << "-wled.local" << 1 << 1 << ""
                                               << "not a valid";
        QTest::newRow("limited broadcast") << art << false << "255.255.255.255" << 1 << 1 << ""
                                           << "one receiver";
        QTest::newRow("any address") << sacn << false << "0.0.0.0" << 1 << 1 << ""
                                     << "one receiver";
        // A group address typed as the host is refused while multicast is off, so it cannot stand
        // in for the multicast setting.
        QTest::newRow("typed multicast group") << sacn << false << "239.255.0.1" << 1 << 1 << ""
                                               << "multicast";
        QTest::newRow("interface not IPv4") << sacn << true << "" << 1 << 1 << "eth0"
                                            << "IPv4";
    }
    void validation()
    {
        QFETCH(int, protocol);
        QFETCH(bool, multicast);
        QFETCH(QString, host);
        QFETCH(int, universe);
        QFETCH(int, start);
        QFETCH(QString, iface);
        QFETCH(QString, problem);
        NetworkSettings s = valid();
        s.protocol = Protocol(protocol);
        s.multicast = multicast;
        s.host = host;
        s.universe = universe;
        s.startAddress = start;
        s.multicastInterface = iface;
        // An empty message means valid. For the other rows only a part of the message is compared,
        // so its wording can change as long as that part stays. The full message is printed on
        // failure.
        const QString message = validateSettings(s);
        if (problem.isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(problem), qPrintable(message));
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<int>("values");
        QTest::newRow("sACN unicast on/off") << int(Protocol::Sacn) << false << int(ValueMode::OnOff);
        QTest::newRow("sACN multicast levels") << int(Protocol::Sacn) << true << int(ValueMode::Levels);
        QTest::newRow("Art-Net levels") << int(Protocol::ArtNet) << false << int(ValueMode::Levels);
    }
    void textRoundTrip()
    {
        QFETCH(int, protocol);
        QFETCH(bool, multicast);
        QFETCH(int, values);
        NetworkSettings s = valid();
        s.protocol = Protocol(protocol);
        s.multicast = multicast;
        s.values = ValueMode(values);
        // Values unlike those from valid(), so a field that is not written or not read back comes
        // out different in the comparison.
        s.host = "wled.example";
        s.universe = 300;
        s.startAddress = 17;
        s.multicastInterface = multicast ? "127.0.0.1" : "";
        // Covers both text forms of the rate: 0 is written as the word "standard", 40 as a number.
        s.maxFrameRate = multicast ? 0 : 40;
        const auto back = parseSettings(formatSettings(s));
        QVERIFY(back);
        QCOMPARE(*back, s);
    }

    void damagedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The rows spoil a text that would otherwise be accepted. If a key or default changes and
        // a replace() no longer finds its target, the text stays good, parses, and the row fails
        // instead of passing unnoticed.
        const QByteArray good = formatSettings(valid());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() / 2);
        // Added after a complete text, so nothing is missing and the extra line itself must cause
        // the refusal. The same goes for the doubled keys: neither the first nor the last value
        // wins.
        QTest::newRow("unknown key") << good + "colour=red\n";
        QTest::newRow("key twice") << good + "universe=2\n";
        QTest::newRow("bad protocol") << QByteArray(good).replace("protocol=sacn", "protocol=dmx");
        QTest::newRow("universe not a number") << QByteArray(good).replace("universe=1", "universe=one");
        QTest::newRow("universe out of range") << QByteArray(good).replace("universe=1", "universe=70000");
        QTest::newRow("bad cid") << QByteArray(good).replace("cid=", "cid=zz");
        QTest::newRow("newer version") << QByteArray(good).replace("version=1", "version=2");
        QTest::newRow("line without =") << good + "garbage\n";
        // The bad bytes stand in a comment line, whose content would not matter otherwise: the
        // encoding is checked for the whole text.
        QTest::newRow("not UTF-8") << good + "# \xff\xfe\n";
        // The length is given because the data starts with a NUL and would otherwise be taken as
        // empty, which repeats the first row.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\x03", 4);
        // 0 means the standard rate in NetworkSettings, but the file must use the word for it; the
        // number 0 is refused.
        QTest::newRow("frame rate 0") << QByteArray(good).replace("maxrate=standard", "maxrate=0");
        QTest::newRow("frame rate 1001") << QByteArray(good).replace("maxrate=standard", "maxrate=1001");
        QTest::newRow("frame rate not a number") << QByteArray(good).replace("maxrate=standard", "maxrate=fast");
        QTest::newRow("frame rate twice") << good + "maxrate=40\n";
    }
    void damagedText()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!parseSettings(text));
    }

    void aFileFromBeforeTheFrameRateUsesTheStandardRate()
    {
        QByteArray text = formatSettings(valid());
        // Makes sure there is a line to remove. If the spelling changed, the replace below would
        // do nothing and the test would pass without testing a missing key.
        QVERIFY(text.contains("maxrate=standard\n"));
        text.replace("maxrate=standard\n", "");
        const auto s = parseSettings(text);
        QVERIFY(s);
        QCOMPARE(s->maxFrameRate, 0);
    }

    void crlfAndCommentsAreAccepted()
    {
        QByteArray text = formatSettings(valid());
        text.replace("\n", "\r\n");
        // A comment and a blank line before the first key, both with Windows line ends, must be
        // skipped.
        text.prepend("# written on Windows\r\n\r\n");
        QVERIFY(parseSettings(text));
    }

    void hostIsReadWithoutSurroundingSpace_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("form feed after") << QByteArray("host=127.0.0.1\f\n");
        QTest::newRow("tab before") << QByteArray("host=\t127.0.0.1\n");
        QTest::newRow("spaces both sides") << QByteArray("host=  127.0.0.1  \n");
    }
    void hostIsReadWithoutSurroundingSpace()
    {
        QFETCH(QByteArray, written);
        NetworkSettings s = valid();
        s.host = "127.0.0.1";
        const QByteArray text = QByteArray(formatSettings(s)).replace("host=127.0.0.1\n", written);
        // Guards against a replace that found nothing: the unchanged text would also give the
        // expected host.
        QVERIFY(text.contains(written));
        const auto read = parseSettings(text);
        QVERIFY(read);
        QCOMPARE(read->host, QString("127.0.0.1"));
        // What was read is written back the same way and reads back equal.
        const auto again = parseSettings(formatSettings(*read));
        QVERIFY(again);
        QCOMPARE(*again, *read);
    }

    void pathFollowsXdgConfigHome()
    {
        // The variable belongs to the whole process, so its value is kept and put back for the
        // tests that follow. A null array means it was not set, which differs from set but empty;
        // the end of the test restores either case.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/some/where");
        QCOMPARE(settingsFile().path(), QString("/some/where/Rivelta/BRX_Network.conf"));
        qunsetenv("XDG_CONFIG_HOME");
        // The path must be worked out anew on each call, as the environment changes between these
        // checks; a remembered path would fail here.
        QCOMPARE(settingsFile().path(), QDir::homePath() + "/.config/Rivelta/BRX_Network.conf");
        qputenv("XDG_CONFIG_HOME", "relative/dir"); // not absolute: ignored, as the rules say
        QCOMPARE(settingsFile().path(), QDir::homePath() + "/.config/Rivelta/BRX_Network.conf");
        if (saved.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved);
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Rivelta/BRX_Network.conf"); // folder made on save
        NetworkSettings s = valid();
        s.universe = 12;
        QString error;
        QVERIFY2(settingsFile().save(path, s, &error), qPrintable(error));
        QCOMPARE(settingsFile().load(path), s);
        // The saved file must be the only one listed, so a helper file left beside it under a
        // visible name would fail the test.
        QCOMPARE(QDir(dir.filePath("Rivelta")).entryList(QDir::Files), QStringList{"BRX_Network.conf"});
    }

    void missingOrDamagedFileGivesUnconfiguredDefaults()
    {
        QTemporaryDir dir;
        QVERIFY(!settingsFile().load(dir.filePath("none.conf")).configured);
        QFile f(dir.filePath("bad.conf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Well-formed lines, but most keys are missing. The result must be plain defaults, not a
        // mix that takes the host from the file.
        f.write("protocol=sacn\nhost=10.0.0.1\n");
        // Closing writes out the buffered text; loading before that could read an empty file.
        f.close();
        const NetworkSettings s = settingsFile().load(f.fileName());
        QVERIFY(!s.configured);
        // The fallback is still a usable set of defaults with a CID of its own.
        QVERIFY(!s.cid.isNull());
    }

    void aSaveOverAFolderFailsWithAMessage()
    {
        QTemporaryDir dir;
        // mkpath() makes a folder with the very name of the settings file, so the parent folder
        // exists and only the writing of the file can fail. The message must name the file.
        QVERIFY(QDir(dir.path()).mkpath("Rivelta/BRX_Network.conf"));
        QString error;
        QVERIFY(!settingsFile().save(dir.filePath("Rivelta/BRX_Network.conf"), valid(), &error));
        QVERIFY(error.contains("BRX_Network.conf"));
    }

    void saveFailsWhenTheFolderCannotBeMade()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("Rivelta"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QString error;
        QVERIFY(!settingsFile().save(dir.filePath("Rivelta/BRX_Network.conf"), valid(), &error));
        // Here the failure comes one step earlier, while making the folder, and the message must
        // say so instead of blaming the settings file.
        QVERIFY(error.contains("folder"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNetworkSettings)
#include "tst_network_settings.moc"
