// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on 127.0.0.1: what goes on the wire, when, and what stops it.
#include "loopback_receiver.h"
#include "manual_timer.h"
#include "network_output.h"
#include "sacn_packet.h"
#include "silent_resolver.h"
#include "wire_format.h"

#include <QThread>
#include <QtTest>
#include <atomic>

using namespace brxnet;
using namespace std::chrono_literals;

namespace {

// Starts from the defaults so that a test changes only what it is about. The configured flag has
// to be set by hand: a host alone is not enough to make the engine send. The loopback address
// keeps the packets on this machine.
NetworkSettings configured(Protocol p, int universe = 1)
{
    NetworkSettings s = defaultSettings();
    s.configured = true;
    s.protocol = p;
    s.host = "127.0.0.1";
    s.universe = universe;
    return s;
}

// One playback tick as the host makes it for a 32-channel plugin: channels
// 1 to 32, then 1 to 32 again.
void tick(NetworkOutput &out, const QByteArray &digits)
{
    // Channels past the end of the digits are sent as 0, so "1" means channel 1 lit and the other
    // 31 dark. The second pass carries the same values, as a real tick does, and must cause no
    // packet of its own.
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 1; c <= 32; ++c)
            out.channel(c, c <= digits.size() ? uint8_t(digits.at(c - 1) - '0') : 0);
}

// Builds the expected slot data: start - 1 zero bytes, then 32 levels. With start 100 that is 99 +
// 32 = 131 bytes. It shares levelOf with the engine, so it checks placement and length, while the
// conversion itself is tested on its own elsewhere.
QByteArray levels(const QByteArray &digits, ValueMode mode, int start = 1)
{
    QByteArray s(start - 1, '\0');
    for (int c = 0; c < 32; ++c)
        s += char(levelOf(c < digits.size() ? uint8_t(digits.at(c) - '0') : 0, mode));
    return s;
}

// Uses the time stamps of the received packets, so time the test spends between reads does not
// count. The result is positive when b came later.
double msBetween(const ReceivedPacket &a, const ReceivedPacket &b)
{
    return std::chrono::duration<double, std::milli>(b.at - a.at).count();
}

} // namespace

// A frame goes out on the thread that plays the tick, or is held for the worker thread when the
// rate limit has not yet passed. The worker also sends the repeats and keep-alives. Some tests use
// real time with wide limits; those that check exact moments step a ManualTimer instead. Giving
// apply an endpoint skips the name lookup and lets each test use its own receiver.
class TestNetworkOutput : public QObject
{
    Q_OBJECT
private slots:
    void sacnPacketCarriesTheFrame_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("digits");
        QTest::newRow("on/off, start 1") << int(ValueMode::OnOff) << 1
                                         << QByteArray("10010000000000000000000000000001");
        QTest::newRow("on/off, digits past 1")
            << int(ValueMode::OnOff) << 1 << QByteArray("01234567890123456789012345678901");
        QTest::newRow("levels, start 100")
            << int(ValueMode::Levels) << 100 << QByteArray("01234567890123456789012345678901");
        // The last start address that fits: 481 + 31 = 512. The packet then carries all 512 slots,
        // with every one before 481 at 0.
        QTest::newRow("levels, start 481")
            << int(ValueMode::Levels) << 481 << QByteArray("99999999999999999999999999999999");
    }
    void sacnPacketCarriesTheFrame()
    {
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(QByteArray, digits);
        LoopbackReceiver rx;
        QVERIFY2(rx.isBound(), qPrintable(rx.error()));
        NetworkSettings s = configured(Protocol::Sacn, 7);
        s.values = ValueMode(mode);
        s.startAddress = start;
        NetworkOutput out;
        out.apply(s, rx.endpoint());
        tick(out, digits);

        const auto p = rx.receive(2000);
        QVERIFY(p);
        QCOMPARE(wire::sacnLayoutProblem(p->bytes), QString());
        const wire::Sacn f = wire::sacn(p->bytes);
        QCOMPARE(f.cid, s.cid.toRfc4122());
        QCOMPARE(f.sourceName, QByteArray("Rivelta"));
        QCOMPARE(f.priority, 100);
        QCOMPARE(f.universe, 7);
        QCOMPARE(f.options, 0);
        // Comparing the whole data part checks its length as well: the packet ends with channel 32
        // and is not filled up to 512 slots.
        QCOMPARE(f.levels.toHex(), levels(digits, ValueMode(mode), start).toHex());
    }

    void oneDataPacketPerTick()
    {
        // The host's second pass repeats every value; it must not send again.
        LoopbackReceiver rx;
        NetworkOutput out;
        out.apply(configured(Protocol::Sacn), rx.endpoint());
        tick(out, "1");
        const auto first = rx.receive(2000);
        const auto next = rx.receive(2000); // the first repeat, from the worker
        QVERIFY(first && next);
        QCOMPARE(wire::sacn(next->bytes).levels, wire::sacn(first->bytes).levels);
        // The first repeat is due 30 ms after the data. A packet caused by the second pass would
        // follow at once, so a gap of at least 20 ms tells them apart with room for timing noise.
        QVERIFY2(msBetween(*first, *next) >= 20, qPrintable(QString::number(msBetween(*first, *next))));
    }

    void changedTicksShareOneSequenceInOrder()
    {
        // Data from this thread, held frames and refreshes from the worker
        // share one counter; whatever merged, the last tick's look arrives.
        LoopbackReceiver rx;
        NetworkOutput out;
        out.apply(configured(Protocol::Sacn), rx.endpoint());
        QByteArray last;
        for (int i = 0; i < 100; ++i) {
            // The first digit alternates, so every tick differs from the one before and none is
            // dropped as unchanged. The last tick, i = 99, gives "119": 99 is odd, 99 / 2 = 49 is
            // odd, and 99 mod 10 is 9.
            last = QByteArray::number(i % 2) + QByteArray::number((i / 2) % 2) + QByteArray::number(i % 10);
            tick(out, last);
            if (i % 20 == 0)
                QThread::msleep(40); // let repeats interleave
        }
        // The wait is long enough for the last held frame and its repeats to arrive, so the final
        // packet must show the last tick however many ticks were merged.
        const QList<ReceivedPacket> got = rx.receiveFor(400);
        QVERIFY(got.size() >= 10);
        // The counter has eight bits, so 255 is followed by 0. A gap would mean a lost packet or a
        // number used up without sending; a step back would mean the two threads sent out of
        // order.
        for (int i = 1; i < got.size(); ++i)
            QCOMPARE(wire::sacn(got[i].bytes).sequence, (wire::sacn(got[i - 1].bytes).sequence + 1) & 0xFF);
        QCOMPARE(wire::sacn(got.last().bytes).levels.toHex(), levels(last, ValueMode::OnOff).toHex());
    }

    void changedFramesWakeTheWorkerOnlyWhenItsScheduleMoves()
    {
        // Each frame pushes the next repeat later; the worker finds that out
        // when it wakes for the earlier moment, so nobody needs to wake it.
        auto timer = std::make_shared<ManualTimer>();
        LoopbackReceiver rx;
        NetworkOutput out(resolveHost, timer);
        NetworkSettings s = configured(Protocol::Sacn);
        s.maxFrameRate = 1000; // every tick may go out at once
        out.apply(s, rx.endpoint());
        // The worker has to come to rest before the counters are read, or its start-up waits would
        // be counted as part of the run.
        QVERIFY(timer->settle());
        const int notifiesBefore = timer->notifies(), waitsBefore = timer->waits();
        for (int i = 0; i < 100; ++i) {
            tick(out, QByteArray::number(i % 2));
            timer->advance(1ms);
            QVERIFY(timer->settle());
        }
        QCOMPARE(timer->notifies() - notifiesBefore, 1); // the first frame gave the idle worker a moment
        const int wakeups = timer->waits() - waitsBefore;
        // The run covers 100 ms of manual time and the repeat interval is 30 ms, so about three
        // wakeups are due. The limit is 100 / 30 + 2 = 5, far below the 100 that waking for every
        // frame would give.
        QVERIFY2(wakeups <= 100 / 30 + 2, qPrintable(QString::number(wakeups)));
        QCOMPARE(out.status().packetsSent, uint64_t(100)); // every frame, no repeat yet
    }

    void fasterChangesMergeAndTheLatestGoesOut_data()
    {
        QTest::addColumn<QList<QByteArray>>("burst"); // frames 1 ms apart after the first
        QTest::addColumn<QByteArray>("expected");     // what goes out when the gate opens; empty: nothing
        QTest::newRow("three changes") << QList<QByteArray>{"1", "2", "3", "4"} << QByteArray("4");
        QTest::newRow("one change") << QList<QByteArray>{"1", "9"} << QByteArray("9");
        // The held frame ends up equal to the one already sent, so there is nothing new to send
        // when the gate opens.
        QTest::newRow("back to what went out") << QList<QByteArray>{"1", "5", "1"} << QByteArray();
    }
    void fasterChangesMergeAndTheLatestGoesOut()
    {
        QFETCH(QList<QByteArray>, burst);
        QFETCH(QByteArray, expected);
        auto timer = std::make_shared<ManualTimer>();
        LoopbackReceiver rx;
        NetworkOutput out(resolveHost, timer);
        NetworkSettings s = configured(Protocol::Sacn);
        s.values = ValueMode::Levels;
        s.maxFrameRate = 40; // one frame per 25 ms
        out.apply(s, rx.endpoint());
        // The first frame goes out at once at time 0, and the later ones come within its 25 ms and
        // are held. Settling before and after each step lets the worker see every frame at its own
        // moment.
        for (const QByteArray &frame : burst) {
            tick(out, frame);
            QVERIFY(timer->settle());
            timer->advance(1ms);
            QVERIFY(timer->settle());
        }
        const auto first = rx.receive(2000);
        QVERIFY(first);
        QCOMPARE(wire::sacn(first->bytes).levels.left(1).toHex(),
                 levels(burst.first(), ValueMode::Levels).left(1).toHex());
        // The loop has already moved the clock 1 ms per frame. For four frames this adds 25 - 4 ms
        // less 1 us, which brings the clock to 24.999 ms. The last microsecond below then lands
        // exactly on the limit.
        timer->advance(25ms - 1ms * burst.size() - 1us);
        QVERIFY(timer->settle());
        QCOMPARE(out.status().packetsSent, uint64_t(1)); // not a moment early
        timer->advance(1us);
        QVERIFY(timer->settle());
        if (expected.isEmpty()) {
            // Still one packet at 25 ms: the held change is gone, and the first repeat is not due
            // until 30 ms.
            QCOMPARE(out.status().packetsSent, uint64_t(1));
            return;
        }
        // The worker sends the held frame on its own thread, so the count is polled rather than
        // read once.
        QTRY_COMPARE(out.status().packetsSent, uint64_t(2));
        const auto held = rx.receive(2000);
        QVERIFY(held);
        QCOMPARE(wire::sacn(held->bytes).levels.toHex(), levels(expected, ValueMode::Levels).toHex());
        QCOMPARE(wire::sacn(held->bytes).sequence, (wire::sacn(first->bytes).sequence + 1) & 0xFF);
        timer->advance(RefreshSchedule::kRepeatInterval); // repeats carry the latest too
        QTRY_COMPARE(out.status().packetsSent, uint64_t(3));
        const auto repeat = rx.receive(2000);
        QVERIFY(repeat);
        QCOMPARE(wire::sacn(repeat->bytes).levels, wire::sacn(held->bytes).levels);
    }

    void aChangeAfterAPauseWakesTheWorkerForItsRepeats()
    {
        // The worker sleeps until the next keep-alive; a change needs its
        // first repeat 30 ms later, so this time it must be woken.
        auto timer = std::make_shared<ManualTimer>();
        LoopbackReceiver rx;
        NetworkOutput out(resolveHost, timer);
        out.apply(configured(Protocol::Sacn), rx.endpoint());
        tick(out, "1");
        // One step per repeat, so the worker sends them one at a time. Afterwards the count is the
        // data packet plus all repeats, and the next thing due is the keep-alive.
        for (int i = 0; i < RefreshSchedule::kRepeats; ++i) {
            QVERIFY(timer->settle());
            timer->advance(RefreshSchedule::kRepeatInterval);
        }
        QTRY_COMPARE(out.status().packetsSent, uint64_t(1 + RefreshSchedule::kRepeats));
        QVERIFY(timer->settle()); // now until the keep-alive
        // The packets of the first look are thrown away, so that the next two received are the
        // change and its repeat.
        rx.drain();
        tick(out, "0");
        QVERIFY(timer->settle());
        timer->advance(RefreshSchedule::kRepeatInterval);
        // Two more packets than before: the changed frame, sent by the tick, and its first repeat.
        // A worker left asleep until the keep-alive would add only one.
        QTRY_COMPARE(out.status().packetsSent, uint64_t(1 + RefreshSchedule::kRepeats + 2));
        const auto data = rx.receive(2000), repeat = rx.receive(2000);
        QVERIFY(data && repeat);
        QCOMPARE(wire::sacn(repeat->bytes).levels, wire::sacn(data->bytes).levels);
        QCOMPARE(wire::sacn(repeat->bytes).levels.left(1), QByteArray(1, '\0'));
    }

    void unchangedDataIsRepeatedThenKeptAlive()
    {
        LoopbackReceiver rx;
        NetworkOutput out;
        out.apply(configured(Protocol::Sacn), rx.endpoint());
        tick(out, "101");
        const QList<ReceivedPacket> got = rx.receiveFor(2300);
        // 1 data + 3 repeats in the first ~100 ms, then keep-alives ~every 900 ms.
        QVERIFY2(got.size() >= 5 && got.size() <= 7, qPrintable(QString::number(got.size())));
        for (int i = 1; i < 4; ++i)
            QVERIFY2(msBetween(got[i - 1], got[i]) < 300, qPrintable(QString::number(msBetween(got[i - 1], got[i]))));
        for (int i = 4; i < got.size(); ++i) {
            const double gap = msBetween(got[i - 1], got[i]);
            QVERIFY2(gap > 600 && gap < 1500, qPrintable(QString::number(gap)));
        }
        for (int i = 1; i < got.size(); ++i) {
            // Slot data starts at byte 126 of an sACN packet, after the start code. Only the data
            // is compared, because the sequence number in the header changes with each packet.
            QCOMPARE(got[i].bytes.mid(126), got[0].bytes.mid(126));
            QCOMPARE(wire::sacn(got[i].bytes).sequence, (wire::sacn(got[i - 1].bytes).sequence + 1) & 0xFF);
        }
    }

    void stopSendsBlackoutThenThreeTerminations()
    {
        LoopbackReceiver rx;
        auto out = std::make_unique<NetworkOutput>();
        out->apply(configured(Protocol::Sacn, 3), rx.endpoint());
        tick(*out, "111");
        QVERIFY(rx.receive(2000));
        out->stop();
        QList<ReceivedPacket> got;
        // Reads until 1200 ms pass in silence. That is longer than the keep-alive gap, so a stream
        // that was still alive would be noticed.
        while (auto p = rx.receive(1200))
            got.append(*p);
        // Repeats may have gone out before the stop; the end is what counts.
        QVERIFY(got.size() >= 4);
        const auto tail = got.mid(got.size() - 4);
        // The blackout goes out as ordinary data, without the terminated option, so that a
        // receiver applies the zeros. The three terminations follow it in the same sequence.
        QCOMPARE(wire::sacn(tail[0].bytes).options, 0);
        QCOMPARE(tail[0].bytes.mid(126), QByteArray(32, '\0'));
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(wire::sacn(tail[i].bytes).options, int(sacn::kOptionStreamTerminated));
            QCOMPARE(wire::sacn(tail[i].bytes).universe, 3);
            QCOMPARE(wire::sacn(tail[i].bytes).sequence, (wire::sacn(tail[i - 1].bytes).sequence + 1) & 0xFF);
        }
        tick(*out, "1"); // after stop: nothing, ever
        QVERIFY(!rx.receive(300));
    }

    void artnetCarriesTheFrameAndEndsWithBlackout()
    {
        LoopbackReceiver rx;
        NetworkSettings s = configured(Protocol::ArtNet, 0x0123);
        s.startAddress = 2; // 33 slots: sent as 34
        auto out = std::make_unique<NetworkOutput>();
        out->apply(s, rx.endpoint());
        tick(*out, "1001");
        const auto p = rx.receive(2000);
        QVERIFY(p);
        QCOMPARE(wire::artnetLayoutProblem(p->bytes), QString());
        const wire::ArtDmx f = wire::artdmx(p->bytes);
        QCOMPARE(f.portAddress, 0x0123);
        QCOMPARE(f.sequence, 1);
        // One zero slot comes first for start address 2, then 32 levels, then the added zero that
        // makes the length even.
        QCOMPARE(f.levels.toHex(), (levels("1001", ValueMode::OnOff, 2) + '\0').toHex());
        out->stop();
        QList<ReceivedPacket> got;
        while (auto q = rx.receive(1200))
            got.append(*q);
        QVERIFY(!got.isEmpty());
        // Art-Net levels start at byte 18. The blackout keeps the padded length of 34, so every
        // slot that was sent before is also cleared.
        QCOMPARE(got.last().bytes.mid(18), QByteArray(34, '\0'));
        int sequence = f.sequence;
        for (const ReceivedPacket &q : got) {
            QCOMPARE(wire::artnetLayoutProblem(q.bytes), QString());
            // Art-Net counts from 1 to 255 and then returns to 1, because 0 tells a receiver that
            // sequence numbers are not in use. Following the numbers from the first packet through
            // to the blackout shows that stopping does not restart them.
            QCOMPARE(wire::artdmx(q.bytes).sequence, sequence == 255 ? 1 : sequence + 1);
            sequence = wire::artdmx(q.bytes).sequence;
        }
    }

    void unconfiguredSendsNothing()
    {
        LoopbackReceiver rx;
        NetworkSettings s = configured(Protocol::Sacn);
        s.configured = false; // a host is filled in, but the user never saved it
        NetworkOutput out;
        out.apply(s, rx.endpoint());
        tick(out, "111");
        // The second tick differs from the first, so neither a first frame nor a change gets
        // through. The wait below is long enough to catch a keep-alive too.
        tick(out, "000");
        out.stop();
        QVERIFY(!rx.receive(1200));
        QVERIFY(!out.status().configured);
    }

    void stopBeforeAnyFrameSendsNothing()
    {
        LoopbackReceiver rx;
        NetworkOutput out;
        out.apply(configured(Protocol::Sacn), rx.endpoint());
        // No stream was started, so there is none to black out or terminate. Sending either would
        // disturb a receiver that another sender may be driving.
        out.stop();
        QVERIFY(!rx.receive(300));
    }

    void aNewDestinationEndsTheOldStream()
    {
        LoopbackReceiver a, b;
        NetworkOutput out;
        out.apply(configured(Protocol::Sacn), a.endpoint());
        tick(out, "1");
        QVERIFY(a.receive(2000));
        // Both receivers share an address and differ only in port, which is enough to count as a
        // new destination.
        out.apply(configured(Protocol::Sacn), b.endpoint());
        // The new receiver gets the current look at once, without a tick.
        const auto p = b.receive(2000);
        QVERIFY(p);
        QCOMPARE(wire::sacn(p->bytes).levels.left(2), QByteArray("\xff\x00", 2));
        QList<ReceivedPacket> old;
        while (auto q = a.receive(300))
            old.append(*q);
        // At least the three terminations must reach the old receiver. Repeats of its last look
        // may come before them, so only a lower limit is checked.
        QVERIFY(old.size() >= 3);
        QCOMPARE(wire::sacn(old.last().bytes).options, int(sacn::kOptionStreamTerminated));
    }

    void theSameDestinationKeepsItsStream()
    {
        LoopbackReceiver rx;
        NetworkOutput out;
        NetworkSettings s = configured(Protocol::Sacn);
        out.apply(s, rx.endpoint());
        tick(out, "1");
        QVERIFY(rx.receive(2000));
        // The start address changes the slot layout but not the destination. The data must move
        // without ending the stream: "1" now lands on slot 5, after four zeros, in 36 slots.
        s.startAddress = 5;
        out.apply(s, rx.endpoint());
        QList<ReceivedPacket> got = rx.receiveFor(300);
        QVERIFY(!got.isEmpty());
        for (const ReceivedPacket &p : got)
            QCOMPARE(wire::sacn(p.bytes).options, 0); // no termination, no blackout flash
        QCOMPARE(wire::sacn(got.last().bytes).levels.toHex(), levels("1", ValueMode::OnOff, 5).toHex());
    }

    void aHostNameIsLookedUpOffTheCallersThread()
    {
        LoopbackReceiver rx;
        // Atomic because the resolver runs on another thread while this one reads the results.
        std::atomic<int> calls{0};
        std::atomic<bool> onCaller{false};
        QThread *const caller = QThread::currentThread();
        const Endpoint target = rx.endpoint();
        NetworkOutput out([&](const std::string &host, uint16_t port) {
            ++calls;
            onCaller = QThread::currentThread() == caller;
            Resolution r;
            // A wrong host or port makes the lookup fail, so it shows up below as a packet that
            // never arrives.
            r.ok = host == "wled.test" && port == sacn::kPort;
            r.endpoint = target;
            return r;
        });
        NetworkSettings s = configured(Protocol::Sacn);
        s.host = "wled.test";
        out.apply(s);
        // The tick may come before the lookup has finished. Its frame is kept and goes out once
        // the address is known, without a second tick.
        tick(out, "1");
        QVERIFY(rx.receive(3000));
        QCOMPARE(calls.load(), 1);
        QVERIFY(!onCaller);
    }

    void stopNeverWaitsForANameLookup()
    {
        // BRX_done runs stop(): a name server that does not answer must not
        // freeze the host, and its late answers must go nowhere.
        LoopbackReceiver rx;
        SilentResolver dns(rx.endpoint());
        auto out = std::make_unique<NetworkOutput>(dns.resolver());
        NetworkSettings s = configured(Protocol::Sacn);
        s.host = "slow.test";
        out->apply(s);
        tick(*out, "1");
        // The first lookup must have begun before the host is changed; otherwise it might never
        // start, and nothing would be left unanswered.
        QTRY_COMPARE(dns.calls(), 1);
        s.host = "slower.test"; // the first lookup is superseded, not waited for
        out->apply(s);
        QTRY_COMPARE(dns.calls(), 2);
        QVERIFY(out->status().lookingUp);

        QElapsedTimer clock;
        clock.start();
        out->stop();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        qInfo("stop() with two lookups unanswered took %.3f ms", ms);
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms))); // it used to wait for the name server

        // The answers are let go only after stop, while the engine still exists, and both have
        // returned before it is destroyed. They carry the receiver's real address, so an answer
        // that was still used would show up as a packet.
        dns.release();
        QTRY_VERIFY(dns.allReturned());
        out.reset();
        QVERIFY(!rx.receive(300));
    }

    void aBroadcastTargetGetsNothingAndSaysWhy_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("resolvedByDialog");
        QTest::newRow("address from a hand-edited file") << "127.0.0.1" << false;
        QTest::newRow("name looked up by the plugin") << "bcast.test" << false;
        QTest::newRow("name looked up by the dialog") << "bcast.test" << true;
    }
    void aBroadcastTargetGetsNothingAndSaysWhy()
    {
        // Here 127.0.0.1 stands in for a network's broadcast address, so a
        // packet that got through would be seen.
        QFETCH(QString, host);
        QFETCH(bool, resolvedByDialog);
        // The standard port is needed for the first row: an address applied without an endpoint is
        // sent there.
        LoopbackReceiver rx(sacn::kPort);
        QVERIFY2(rx.isBound(), qPrintable(rx.error()));
        const Endpoint target = rx.endpoint();
        NetworkOutput out(
            [target](const std::string &, uint16_t) {
                return Resolution{true, target, {}};
            },
            nullptr, [target](const Endpoint &e) { return e == target; });
        NetworkSettings s = configured(Protocol::Sacn);
        s.host = host;
        // An endpoint given with the settings skips the lookup, so the check has to cover that
        // path as well as typed addresses and looked-up names.
        if (resolvedByDialog)
            out.apply(s, target);
        else
            out.apply(s);
        tick(out, "1");
        // Waits for both: the name rows need their lookup to finish first, and only then is the
        // refusal the final result.
        QTRY_VERIFY(!out.status().lookingUp && !out.status().lastError.empty());
        QCOMPARE(out.status().lastError,
                 host.toStdString() + " is a broadcast address; enter the address of one controller.");
        // The empty destination together with the configured flag tells a refused target from
        // settings that were never saved.
        QVERIFY(out.status().destination.empty());
        QVERIFY(out.status().configured);
        // A change and then a stop would normally send data, a blackout and terminations. A
        // refused target must get none of them.
        tick(out, "0");
        out.stop();
        QVERIFY(!rx.receive(300));
    }

    void aFailedLookupSendsNothingAndIsShown()
    {
        NetworkOutput out([](const std::string &host, uint16_t) {
            Resolution r;
            r.error = "Could not find the host \"" + host + "\"";
            return r;
        });
        NetworkSettings s = configured(Protocol::ArtNet);
        s.host = "nowhere.test";
        out.apply(s);
        tick(out, "1");
        QTRY_VERIFY_WITH_TIMEOUT(!out.status().lastError.empty(), 3000);
        QVERIFY(QString::fromStdString(out.status().lastError).contains("nowhere.test"));
        // After a failed lookup the status still says that the name is being looked up and which
        // one, unlike a refused broadcast address, where lookingUp is false.
        QVERIFY(out.status().lookingUp);
        QCOMPARE(out.status().lookupHost, std::string("nowhere.test"));
        QVERIFY(out.status().destination.empty());
        QCOMPARE(out.status().packetsSent, uint64_t(0));
    }

    void aFailingSendIsRecordedNotThrown()
    {
        // Port 0 is refused by the kernel: a send that fails, on loopback only.
        NetworkOutput out;
        out.apply(configured(Protocol::Sacn), ipv4Endpoint(0x7F000001, 0));
        QElapsedTimer t;
        t.start();
        // Every tick changes channel 1, so the engine has new data each time while its sends keep
        // failing. The ticks must return quickly and the failure must show only in the status.
        for (int i = 0; i < 20; ++i)
            tick(out, QByteArray::number(i % 2));
        QVERIFY(t.elapsed() < 1000); // never blocks
        const OutputStatus st = out.status();
        QVERIFY(!st.lastError.empty());
        QCOMPARE(st.packetsSent, uint64_t(0));
        QVERIFY(st.sendFailing);
        QVERIFY(st.configured);
    }

    void multicastReachesTheGroupOnLoopback()
    {
        // The universe number fills the last two bytes of the group address, so universe 7 is
        // 239.255.0.7.
        const uint32_t group = sacn::multicastGroup(7);
        LoopbackReceiver rx = LoopbackReceiver::multicast(group, sacn::kPort);
        if (!rx.isBound())
            QSKIP(qPrintable("no multicast on loopback here: " + rx.error()));
        NetworkSettings s = configured(Protocol::Sacn, 7);
        s.multicast = true;
        // With multicast the destination follows from the universe, so the host can be empty. No
        // lookup is needed either, which is why the destination can be checked right after apply.
        s.host.clear();
        s.multicastInterface = "127.0.0.1"; // never out through a real interface
        NetworkOutput out;
        out.apply(s);
        QVERIFY(QString::fromStdString(out.status().destination).contains("239.255.0.7:5568"));
        tick(out, "11");
        const auto p = rx.receive(2000);
        QVERIFY2(p, out.status().lastError.c_str());
        QCOMPARE(wire::sacn(p->bytes).universe, 7);
        QCOMPARE(wire::sacn(p->bytes).levels.left(3), QByteArray("\xff\xff\x00", 3));
    }
};

// The engine uses no widgets, so these tests run without a display.
QTEST_GUILESS_MAIN(TestNetworkOutput)
#include "tst_network_output.moc"
