// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play with the shipped BRX_Network, on a machine without a display:
// a receiver on 127.0.0.1 sees the show, then on SIGTERM the blackout and
// the stream's end.
#include "loopback_receiver.h"
#include "player_process.h"
#include "wire_format.h"

#include <QtTest>

class TestPlayerNetwork : public QObject
{
    Q_OBJECT
private slots:
    void sigtermBlacksOutAndEndsTheStream();
    void aSettingsFileItRefusesIsWarnedOf();
};

void TestPlayerNetwork::sigtermBlacksOutAndEndsTheStream()
{
    PlayerProcess player;
    QVERIFY(QDir().mkpath(player.configDir() + "/Rivelta"));
    player.writeFile("config/Rivelta/BRX_Network.conf",
                     "version=1\nprotocol=sacn\ndelivery=unicast\nhost=127.0.0.1\nuniverse=1\nstart=1\n"
                     "values=levels\ninterface=\ncid=01234567-89ab-cdef-0123-456789abcdef\n");
    const QString show = player.writePattern({"09"}); // a pattern line begins with 0 or 1
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));

    player.start({show, "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--interval", "20", "--for", "60s"});
    // The step lights channel 2 fully; the first packets may come before the first tick.
    for (bool lit = false; !lit;) {
        const auto p = rx.receive(10000);
        QVERIFY(p);
        QCOMPARE(wire::sacnLayoutProblem(p->bytes), QString());
        lit = wire::sacn(p->bytes).levels.left(2) == QByteArray("\x00\xff", 2);
    }

    player.signal(SIGTERM);
    QVERIFY(player.process().waitForFinished(10000));
    QCOMPARE(player.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.process().exitCode(), 0);
    QList<ReceivedPacket> rest;
    while (auto p = rx.receive(1200))
        rest.append(*p);
    QVERIFY(rest.size() >= 4);
    QCOMPARE(wire::sacn(rest[rest.size() - 4].bytes).levels, QByteArray(32, '\0'));
    for (qsizetype i = rest.size() - 3; i < rest.size(); ++i)
        QCOMPARE(wire::sacn(rest[i].bytes).options, 0x40); // stream terminated
}

// A typo in the settings file that the plugin refuses: the show still plays
// to its end, sends nothing, and says why before it starts.
void TestPlayerNetwork::aSettingsFileItRefusesIsWarnedOf()
{
    PlayerProcess player;
    QVERIFY(QDir().mkpath(player.configDir() + "/Rivelta"));
    player.writeFile("config/Rivelta/BRX_Network.conf",
                     "version=1\nprotocol=sacn\ndelivery=unicast\nhost=127.0.0.1\nuniverse=1\nstart=1\n"
                     "values=levels\ninterface=\ncid=01234567-89ab-cdef-0123-456789abcdef\nmaxrate=5000\n");
    LoopbackReceiver rx(5568);
    QVERIFY2(rx.isBound(), qPrintable(rx.error()));
    QCOMPARE(player.run({player.writePattern({"1"}), "-p", RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so", "--loops", "1",
                         "--interval", "5"}),
             0);
    QCOMPARE(player.err(),
             QStringLiteral("rivelta-play: warning: Network: failing: BRX_Network.conf: The maximum "
                            "frame rate must be from 1 to 1000 frames a second, or the standard "
                            "rate. Nothing is sent.\n"));
    QVERIFY(!rx.receive(300));
}

QTEST_GUILESS_MAIN(TestPlayerNetwork)
#include "tst_player_network.moc"
