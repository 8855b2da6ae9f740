// SPDX-License-Identifier: GPL-3.0-or-later
// What BRX_Network says of itself while it runs: the engine with a made-up
// name server and broadcast test, on 127.0.0.1 only (the settings file's
// refusals are read through the real host in tst_network_host).
#include "network_output.h"
#include "silent_resolver.h"
#include "status_report.h"

#include <QtTest>

#include <arpa/inet.h>

using namespace brxnet;

namespace {

// Each value stands for one apply() call in the switch of statesAsItRuns. LookingUp is the one
// that also swaps the resolver, and PortZero the one that also names an endpoint and feeds
// channels.
enum class Case { Loopback, LookingUp, NotFound, Broadcast, PortZero, NotConfigured };

// Everything not set here stays at the defaults, so the expected texts with universe 1 and port
// 5568 rest on defaultSettings().
NetworkSettings unicastTo(const QString &host)
{
    NetworkSettings s = defaultSettings();
    s.configured = true;
    s.protocol = Protocol::Sacn;
    s.host = host;
    return s;
}

// Fails at once with a text the report must carry word for word. The loopback row gets this
// resolver too and still expects Ok, so a numeric address must not depend on a lookup.
Resolution notFound(const std::string &host, uint16_t)
{
    Resolution r;
    r.error = "Could not find the host \"" + host + "\": no such name";
    return r;
}

void tick(NetworkOutput &out, uint8_t value)
{
    for (int c = 1; c <= 32; ++c)
        out.channel(c, value);
}

} // namespace

// The test table carries its values as QVariant, which needs the enum registered. The macro
// specialises a Qt template, so it must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(brxnet::ReportState)

class TestNetworkStatus : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs this with statesAsItRuns by the _data suffix and runs that test once for each
    // row.
    void statesAsItRuns_data()
    {
        // The column names must match the variable names in QFETCH, and the types must match
        // exactly.
        QTest::addColumn<Case>("setting");
        QTest::addColumn<ReportState>("state");
        QTest::addColumn<QString>("line"); // the start of it, where the system adds its own words
        QTest::newRow("not configured") << Case::NotConfigured << ReportState::NotConfigured
                                        << "Network: not configured: nothing is sent";
        QTest::newRow("unicast to loopback")
            << Case::Loopback << ReportState::Ok << "Network: sending sACN universe 1 to 127.0.0.1:5568";
        QTest::newRow("a name being looked up")
            << Case::LookingUp << ReportState::Waiting << "Network: waiting: looking up wled.test";
        QTest::newRow("a name that does not resolve")
            << Case::NotFound << ReportState::Failing
            << "Network: failing: Could not find the host \"nowhere.test\": no such name; trying again";
        QTest::newRow("a network's broadcast address")
            << Case::Broadcast << ReportState::Failing
            << "Network: failing: 127.0.0.255 is a broadcast address; enter the address of one controller. "
               "Nothing is sent.";
        // The kernel refuses port 0: every send fails.
        QTest::newRow("port 0") << Case::PortZero << ReportState::Failing
                                << "Network: failing: Sending to 127.0.0.1:0 failed: ";
    }
    void statesAsItRuns()
    {
        QFETCH(Case, setting);
        QFETCH(ReportState, state);
        QFETCH(QString, line);
        // Holds its answer back until release(), which this test does not call, so the LookingUp
        // row stays Waiting. It is declared before the engine so that it is destroyed after it.
        SilentResolver silent(ipv4Endpoint(INADDR_LOOPBACK, 5568));
        const Resolver resolver = setting == Case::LookingUp ? silent.resolver() : Resolver(notFound);
        const BroadcastTest broadcast = [](const Endpoint &e) { return e.toString() == "127.0.0.255:5568"; };
        NetworkOutput out(resolver, nullptr, broadcast);
        switch (setting) {
        case Case::NotConfigured:
            out.apply(defaultSettings());
            break;
        case Case::Loopback:
            out.apply(unicastTo("127.0.0.1"));
            break;
        case Case::LookingUp:
            out.apply(unicastTo("wled.test"));
            break;
        case Case::NotFound:
            out.apply(unicastTo("nowhere.test"));
            break;
        case Case::Broadcast:
            out.apply(unicastTo("127.0.0.255"));
            break;
        case Case::PortZero:
            out.apply(unicastTo("127.0.0.1"), ipv4Endpoint(INADDR_LOOPBACK, 0));
            // The row expects a failed send, not a failed setup, so the engine is given levels to
            // send.
            tick(out, 1);
            break;
        }
        // A lookup answers on a thread of its own.
        QTRY_VERIFY2(reportStatus({}, out.status()).line.startsWith(line),
                     qPrintable(reportStatus({}, out.status()).line));
        // Compared only once the line has matched, when the engine has settled.
        QCOMPARE(reportStatus({}, out.status()).state, state);
        out.stop();
    }

    // A file the plugin could not use outweighs everything the engine says.
    void theSettingsFilesProblemComesFirst()
    {
        // Looks like an engine at work, so Failing can come only from the settings text passed
        // beside it.
        OutputStatus running;
        running.configured = true;
        running.destination = "sACN universe 1 to 127.0.0.1:5568";
        const StatusReport r = reportStatus("The settings file is damaged.", running);
        QCOMPARE(r.state, ReportState::Failing);
        QCOMPARE(r.line, "Network: failing: BRX_Network.conf: The settings file is damaged. Nothing is sent.");
    }

    // A name that resolves after all leaves the failure behind.
    void aLookupThatAnswersIsSending()
    {
        SilentResolver silent(ipv4Endpoint(INADDR_LOOPBACK, 5568));
        NetworkOutput out(silent.resolver());
        out.apply(unicastTo("wled.test"));
        // The lookup must have begun before Waiting is checked and the answer released, or the
        // test would pass through a different order of events.
        QTRY_COMPARE(silent.calls(), 1);
        QCOMPARE(reportStatus({}, out.status()).state, ReportState::Waiting);
        silent.release();
        QTRY_COMPARE(reportStatus({}, out.status()).line,
                     QStringLiteral("Network: sending sACN universe 1 to 127.0.0.1:5568"));
        out.stop();
    }
};

QTEST_GUILESS_MAIN(TestNetworkStatus)
#include "tst_network_status.moc"
