// SPDX-License-Identifier: GPL-3.0-or-later
// The Configure dialog: what it says, what it refuses, what it hands on.
#include "config_dialog.h"
#include "display_text.h"
#include "sacn_packet.h"
#include "silent_resolver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QtTest>
#include <arpa/inet.h>

using namespace brxnet;

namespace {

// Works a real ConfigDialog through its named widgets, accept() and reject(), then checks its
// labels, its result and what it passes to its apply callback. Fixture supplies the dialog's
// surroundings: a fixed output status, a resolver that needs no network, and an apply callback
// that records into Applied and returns an error text of the test's choice. A host name is looked
// up while the event loop runs, so tests that use one wait with the QTRY macros; multicast needs
// no lookup and is checked straight after accept().
struct Applied
{
    int calls = 0;
    NetworkSettings settings;
    std::optional<Endpoint> endpoint;
};

Resolution fakeResolve(const std::string &host, uint16_t port)
{
    Resolution r;
    if (host == "wled.test") {
        r.ok = true;
        r.endpoint = ipv4Endpoint(INADDR_LOOPBACK, port);
    } else {
        r.error = "Could not find the host \"" + host + "\": unknown name";
    }
    return r;
}

// The apply callback holds this, so a Fixture must stay where it was built. The status is captured
// by value: what a test changes in its own OutputStatus afterwards does not reach the dialog.
struct Fixture
{
    explicit Fixture(NetworkSettings s = defaultSettings(), OutputStatus st = {}, QString applyError = {},
                     Resolver resolver = fakeResolve)
        : dialog(
            s, [st] { return st; }, std::move(resolver),
            [this, applyError](const NetworkSettings &n, std::optional<Endpoint> e) {
                // Counted before the error is returned, so calls tells how often the dialog tried
                // to apply, not how often it succeeded.
                ++applied.calls;
                applied.settings = n;
                applied.endpoint = e;
                // An empty text means applied, and the dialog closes; anything else is shown and
                // keeps it open.
                return applyError;
            })
    {
        // Several tests read isVisible() to tell an open dialog from a closed one, which needs it
        // shown first.
        dialog.show();
    }
    // Finds a widget by its object name and type, and gives null if either differs: the names used
    // here must match those the dialog sets.
    template<class W> W *w(const char *name) { return dialog.findChild<W *>(name); }
    // protocol is the index in the box: 0 for sACN, 1 for Art-Net. It is set first because
    // changing to Art-Net switches to unicast and disables multicast.
    void enter(int protocol, bool multicast, const QString &host, int universe, int start)
    {
        w<QComboBox>("protocolBox")->setCurrentIndex(protocol);
        w<QRadioButton>(multicast ? "multicastRadio" : "unicastRadio")->setChecked(true);
        w<QLineEdit>("hostEdit")->setText(host);
        w<QSpinBox>("universeSpin")->setValue(universe);
        w<QSpinBox>("startSpin")->setValue(start);
    }
    // Declared before the dialog, so it is there before the dialog is built and until after it is
    // destroyed: the callback writes into it.
    Applied applied;
    ConfigDialog dialog;
};

} // namespace

class TestNetworkDialog : public QObject
{
    Q_OBJECT
private slots:
    void saysWhenNothingIsSent()
    {
        Fixture f;
        QVERIFY(f.w<QLabel>("statusLabel")->text().contains("nothing is sent"));
    }

    void showsWhereItSendsAndTheLastError()
    {
        OutputStatus st;
        st.configured = true;
        st.destination = "sACN universe 1 to 127.0.0.1:5568";
        st.packetsSent = 12;
        st.lastError = "Sending to 127.0.0.1:5568 failed: Network is unreachable";
        Fixture f(defaultSettings(), st);
        QVERIFY(f.w<QLabel>("statusLabel")->text().contains("127.0.0.1:5568"));
        QVERIFY(f.w<QLabel>("errorLabel")->text().contains("Network is unreachable"));
    }

    // The rows fix which fact wins when several hold: a running lookup comes before an old error,
    // and a working destination before an error that sendFailing no longer confirms.
    void statusSaysWhatIsHappening_data()
    {
        QTest::addColumn<bool>("lookingUp");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("sendFailing");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<QString>("expected");
        const QString to = "sACN universe 1 to 127.0.0.1:5568";
        const QString refused = "Sending to 127.0.0.1:5568 failed: Network is unreachable";
        QTest::newRow("looking up") << true << "" << false << ""
                                    << "Looking up wled.test: nothing is sent";
        QTest::newRow("lookup failed, tried again") << true << "" << false << "Could not find the host \"wled.test\""
                                                    << "Looking up wled.test: nothing is sent";
        QTest::newRow("every send fails") << false << to << true << refused << "Cannot send: " + refused;
        // sendFailing is false here, yet the status must say that it cannot send: with no
        // destination and no lookup running, the error is all there is to report.
        QTest::newRow("no socket") << false << "" << false << "Could not open a UDP socket: denied"
                                   << "Cannot send: Could not open a UDP socket: denied";
        QTest::newRow("sending, an old error")
            << false << to << false << refused << "Sending " + to + ". Packets sent: 12.";
    }
    void statusSaysWhatIsHappening()
    {
        QFETCH(bool, lookingUp);
        QFETCH(QString, destination);
        QFETCH(bool, sendFailing);
        QFETCH(QString, lastError);
        QFETCH(QString, expected);
        OutputStatus st;
        st.configured = true;
        st.lookingUp = lookingUp;
        st.lookupHost = lookingUp ? "wled.test" : "";
        st.destination = destination.toStdString();
        st.sendFailing = sendFailing;
        st.lastError = lastError.toStdString();
        st.packetsSent = 12;
        Fixture f(defaultSettings(), st);
        const QString status = f.w<QLabel>("statusLabel")->text();
        // Only the beginning is compared, so the label may say more after it.
        QVERIFY2(status.startsWith(expected), qPrintable(status));
    }

    void aVeryLongHostKeepsTheDialogNarrow_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("inStatus");
        QString label63(63, 'a');
        const QString longName = QStringList(4, label63).join('.') + ".x"; // 254: too long to be a name
        // 63 characters is the most DNS allows in one label. Three of them with two dots make 191,
        // and the ending brings the name to 204, below the limit of 253, so only the lookup can
        // turn it down.
        const QString validName = QStringList(3, label63).join('.') + ".nowhere.test";
        QTest::newRow("2,000 characters typed") << QString(2000, 'h') << false;
        QTest::newRow("a name too long") << longName << false;
        QTest::newRow("a long name that is not found") << validName << false;
        QTest::newRow("a long name looked up by the plugin") << QString(2000, 'h') << true;
    }
    void aVeryLongHostKeepsTheDialogNarrow()
    {
        QFETCH(QString, host);
        QFETCH(bool, inStatus);
        OutputStatus st;
        st.configured = true;
        // The long host reaches the dialog in one of two ways: through the plugin's status, as
        // here, or typed by the user, as below.
        if (inStatus) {
            st.lookingUp = true;
            st.lookupHost = host.toStdString();
            st.lastError = "Could not find the host \"" + host.toStdString() + "\": unknown name";
        }
        Fixture f(defaultSettings(), st);
        if (!inStatus) {
            f.enter(0, false, host, 1, 1);
            f.dialog.accept();
            // "Looking up" is only the message in between; the wait is for the refusal that
            // follows it.
            QTRY_VERIFY(!f.dialog.message().isEmpty() && !f.dialog.message().startsWith("Looking up"));
            // The message shortens a long host but keeps its start, so the first 20 characters
            // must still be there.
            QVERIFY2(f.dialog.message().contains(host.left(20)), qPrintable(f.dialog.message()));
        }
        // Shrinks or grows the dialog to the size its content asks for, so a label that needs too
        // much width shows up in width().
        f.dialog.adjustSize(); // it was 14,721 px wide for 2,000 characters
        QVERIFY2(f.dialog.width() < 1000, qPrintable(QString::number(f.dialog.width())));
    }

    void longRunsAreShortened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Two letters show where the cut falls. Of the 60 characters the first 31 (30 a, 1 b) and
        // the last 16 stay, and 13 give way to the ellipsis: 31 + 1 + 16 = 48, the longest run
        // left whole.
        const QString run60 = QString(30, 'a') + QString(30, 'b');
        QTest::newRow("short words stay") << "Could not find the host \"wled.test\""
                                          << "Could not find the host \"wled.test\"";
        QTest::newRow("48 stays") << QString(48, 'x') << QString(48, 'x');
        QTest::newRow("60 in a sentence")
            << "Looking up " + run60 + " now."
            << "Looking up " + QString(30, 'a') + QString(1, 'b') + QChar(0x2026) + QString(16, 'b') + " now.";
    }
    void longRunsAreShortened()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(shortenLongRuns(text), expected);
    }

    void artnetIsUnicastOnlyAndCountsFromZero()
    {
        NetworkSettings s = defaultSettings();
        // Starts from multicast so that the change to unicast below is the protocol's doing and
        // not the default.
        s.multicast = true;
        Fixture f(s);
        QVERIFY(f.w<QRadioButton>("multicastRadio")->isChecked());
        f.w<QComboBox>("protocolBox")->setCurrentIndex(1);
        QVERIFY(!f.w<QRadioButton>("multicastRadio")->isEnabled());
        QVERIFY(f.w<QRadioButton>("unicastRadio")->isChecked());
        QVERIFY(f.w<QLineEdit>("hostEdit")->isEnabled());
        QVERIFY(f.w<QLabel>("universeNote")->text().contains("from 0"));
    }

    // Each row has one thing wrong, and message is a fragment that only the matching refusal
    // should contain. The universe rows sit just outside the ranges: 0 and 64000 for sACN, 32768
    // for Art-Net, where 0 itself is valid.
    void refusesWhatIsWrongAndSavesNothing_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("universe");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("message");
        QTest::newRow("sACN universe 0") << 0 << false << "127.0.0.1" << 0 << 1 << "1 to 63999";
        QTest::newRow("sACN universe 64000") << 0 << true << "" << 64000 << 1 << "1 to 63999";
        QTest::newRow("Art-Net 32768") << 1 << false << "127.0.0.1" << 32768 << 1 << "0 to 32767";
        // 481 is the last start that fits: the 32 slots from there are 481 to 512, the end of a
        // universe. 0 and 482 lie just outside.
        QTest::newRow("start 0") << 0 << false << "127.0.0.1" << 1 << 0 << "481";
        QTest::newRow("start 482") << 1 << false << "127.0.0.1" << 0 << 482 << "481";
        QTest::newRow("no host") << 0 << false << "" << 1 << 1 << "Enter the address";
        QTest::newRow("broadcast") << 1 << false << "255.255.255.255" << 1 << 1 << "one receiver";
        QTest::newRow("host does not resolve") << 0 << false << "nowhere.test" << 1 << 1 << "nowhere.test";
    }
    void refusesWhatIsWrongAndSavesNothing()
    {
        QFETCH(int, protocol);
        QFETCH(bool, multicast);
        QFETCH(QString, host);
        QFETCH(int, universe);
        QFETCH(int, start);
        QFETCH(QString, message);
        Fixture f;
        f.enter(protocol, multicast, host, universe, start);
        f.dialog.accept();
        // Waits because the row with the unknown host is refused only after its lookup; the fields
        // of that row are valid in themselves.
        QTRY_VERIFY2(f.dialog.message().contains(message), qPrintable(f.dialog.message()));
        QCOMPARE(f.applied.calls, 0);
        QVERIFY(f.dialog.isVisible());
    }

    void validSettingsAreHandedOnResolved_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // enter() sets no port: the one expected here follows from the protocol.
        QTest::newRow("sACN to a name") << 0 << "wled.test" << 5568;
        QTest::newRow("Art-Net to an address") << 1 << "127.0.0.1" << 6454;
    }
    void validSettingsAreHandedOnResolved()
    {
        QFETCH(int, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        const NetworkSettings before = defaultSettings();
        Fixture f(before);
        // Gives universe 1 for sACN and 0 for Art-Net, the lowest each allows.
        f.enter(protocol, false, host, 0 + (protocol == 0), 10);
        f.w<QComboBox>("valuesBox")->setCurrentIndex(1);
        f.dialog.accept();
        QTRY_COMPARE(f.applied.calls, 1);
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        const NetworkSettings &s = f.applied.settings;
        QVERIFY(s.configured);
        // The settings keep the host as typed, while the address found for it travels separately
        // in the endpoint.
        QCOMPARE(s.host, host);
        QCOMPARE(s.startAddress, 10);
        QCOMPARE(s.values, ValueMode::Levels);
        QCOMPARE(s.cid, before.cid); // the source id stays
        QVERIFY(f.applied.endpoint);
        QCOMPARE(QString::fromStdString(f.applied.endpoint->toString()), QString("127.0.0.1:%1").arg(port));
    }

    void theFrameRateIsShownAndHandedOn()
    {
        NetworkSettings saved = defaultSettings();
        // 0 stands for no limit of the user's own, which the box shows as a word instead of a
        // number.
        saved.maxFrameRate = 0;
        Fixture f(saved);
        auto *rate = f.w<QSpinBox>("maxRateSpin");
        QCOMPARE(rate->text(), QString("Standard"));
        QVERIFY2(f.w<QLabel>("rateNote")->text().contains("at most 642 frames a second"),
                 qPrintable(f.w<QLabel>("rateNote")->text()));
        f.enter(0, false, "127.0.0.1", 1, 481); // the last slot is 512: a full universe
        QVERIFY2(f.w<QLabel>("rateNote")->text().contains("at most 44 frames a second"),
                 qPrintable(f.w<QLabel>("rateNote")->text()));
        // Below the 44 that a full universe allows, so the user's own limit is now the one the
        // note names.
        rate->setValue(40);
        QVERIFY(f.w<QLabel>("rateNote")->text().startsWith("At most 40 frames a second"));
        f.dialog.accept();
        QTRY_COMPARE(f.applied.calls, 1);
        QCOMPARE(f.applied.settings.maxFrameRate, 40);

        // The other direction: a saved rate must appear in a newly opened dialog.
        saved.maxFrameRate = 25;
        Fixture again(saved);
        QCOMPARE(again.w<QSpinBox>("maxRateSpin")->value(), 25);
    }

    void multicastNeedsNoHost()
    {
        Fixture f;
        f.enter(0, true, "", 42, 1);
        f.dialog.accept();
        // Compared without waiting: there is no host to look up, so accept() applies before it
        // returns.
        QCOMPARE(f.applied.calls, 1);
        QVERIFY(f.applied.settings.multicast);
        // No endpoint is handed on, as none was looked up or entered.
        QVERIFY(!f.applied.endpoint);
    }

    void aFailedSaveKeepsTheDialogOpen()
    {
        Fixture f(defaultSettings(), {}, "Could not save the settings to /x: denied");
        f.enter(0, false, "127.0.0.1", 1, 1);
        // A numeric address needs no lookup either, so the failed save is already on show when
        // accept() returns.
        f.dialog.accept();
        QVERIFY(f.dialog.isVisible());
        QVERIFY(f.dialog.message().contains("Could not save"));
    }

    void okNeverWaitsForANameLookupAndCancelDropsIt()
    {
        // Holds each lookup back until release(), for at most 10 s, so the dialog can be examined
        // while it waits.
        SilentResolver dns(ipv4Endpoint(INADDR_LOOPBACK, sacn::kPort));
        Fixture f(defaultSettings(), {}, {}, dns.resolver());
        f.enter(0, false, "slow.test", 1, 1);
        QElapsedTimer clock;
        clock.start();
        f.dialog.accept();
        // An accept() that waited for the name would be held for the resolver's 10 s, far beyond
        // this limit.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(f.dialog.message().contains("Looking up slow.test"), qPrintable(f.dialog.message()));
        // While a lookup runs, OK is disabled, so a second click cannot start another.
        QVERIFY(!f.dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
        // The lookup runs outside accept(). Waiting for its start makes sure that Cancel meets a
        // lookup under way.
        QTRY_COMPARE(dns.calls(), 1);

        f.dialog.reject(); // Cancel works at once
        QVERIFY(!f.dialog.isVisible());
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        // Lets the answer arrive after the Cancel. Once allReturned() holds, the resolver has
        // finished, and a dialog that still listened would apply the settings.
        dns.release();
        QTRY_VERIFY(dns.allReturned());
        QCoreApplication::processEvents(); // had an answer been posted, it would run here
        QCOMPARE(f.applied.calls, 0);
    }

    void theEventLoopRunsWhileANameIsLookedUp()
    {
        // Playback ticks arrive through the event loop: a slow name server must not stop them.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // A lookup of 300 ms leaves room for about 30 ticks of 10 ms. Asking for 5 allows for a
        // slow machine, yet a loop blocked by the lookup would not get there.
        timer.start(10);
        ConfigDialog dialog(
            defaultSettings(), {},
            [](const std::string &h, uint16_t p) {
                QThread::msleep(300);
                return fakeResolve(h, p);
            },
            [](const NetworkSettings &, std::optional<Endpoint>) { return QString(); });
        dialog.findChild<QLineEdit *>("hostEdit")->setText("wled.test");
        dialog.show();
        dialog.accept();
        // This wait runs the event loop, which delivers both the ticks and the end of the lookup.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestNetworkDialog)
#include "tst_network_dialog.moc"
