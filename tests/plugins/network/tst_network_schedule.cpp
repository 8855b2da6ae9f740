// SPDX-License-Identifier: GPL-3.0-or-later
// When data goes out: repeats after a change, then keep-alives; and how fast
// changed data may go out at all.
#include "frame_gate.h"
#include "refresh_schedule.h"

#include <QtTest>

using namespace brxnet;
using namespace std::chrono_literals;
using TP = RefreshSchedule::TimePoint;

// Time is passed in as made-up points, so nothing here sleeps or reads a clock and the comparisons
// can be exact.
class TestNetworkSchedule : public QObject
{
    Q_OBJECT
private slots:
    void idleUntilDataIsSent()
    {
        RefreshSchedule s;
        QVERIFY(!s.nextDue());
        s.refreshSent(TP{} + 5s); // a stray refresh does not start a stream
        QVERIFY(!s.nextDue());
    }

    void threeRepeatsThenKeepAlives()
    {
        RefreshSchedule s;
        TP t = TP{} + 100s;
        s.dataSent(t);
        // t is kept at the moment of the latest send. Each pass asks for the next due time, checks
        // its distance from t and then reports a refresh at just that time, which moves the
        // schedule on one step.
        for (int i = 0; i < RefreshSchedule::kRepeats; ++i) {
            QCOMPARE(*s.nextDue(), t + RefreshSchedule::kRepeatInterval);
            t = *s.nextDue();
            s.refreshSent(t);
        }
        // Several rounds, to show that the keep-alives go on and do not end as the repeats do.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(*s.nextDue(), t + RefreshSchedule::kKeepAliveInterval);
            t = *s.nextDue();
            s.refreshSent(t);
        }
    }

    void keepAliveIsWellInsideReceiverTimeouts()
    {
        // Receivers drop a source after 2.5 s; the protocols ask for 0.8 to 1 s.
        QVERIFY(RefreshSchedule::kKeepAliveInterval >= 800ms);
        QVERIFY(RefreshSchedule::kKeepAliveInterval <= 1000ms);
    }

    void aLateRefreshCountsFromWhenItWent()
    {
        RefreshSchedule s;
        s.dataSent(TP{} + 1s);
        s.refreshSent(TP{} + 2s); // the worker was late
        // Counted from the planned times, the next refresh would be due two repeat intervals after
        // 1 s; it must follow the real send at 2 s instead.
        QCOMPARE(*s.nextDue(), TP{} + 2s + RefreshSchedule::kRepeatInterval);
    }

    void newDataRestartsTheRepeats()
    {
        RefreshSchedule s;
        TP t = TP{} + 1s;
        s.dataSent(t);
        // Five refreshes are meant to use up the repeats, so this needs kRepeats to be no more
        // than 5. The check below confirms that the keep-alive phase was reached before new data
        // arrives.
        for (int i = 0; i < 5; ++i)
            s.refreshSent(t += 1s);
        QCOMPARE(*s.nextDue(), t + RefreshSchedule::kKeepAliveInterval);
        s.dataSent(t += 10ms);
        QCOMPARE(*s.nextDue(), t + RefreshSchedule::kRepeatInterval);
    }

    void frameIntervalFollowsDmx512_data()
    {
        QTest::addColumn<int>("maxRate");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<qint64>("microseconds");
        // With maxRate 0 the slot count sets the interval. The first two rows fit 44 us per slot
        // plus 148 us: 512 * 44 + 148 = 22676 and 32 * 44 + 148 = 1556. For 10 slots that sum is
        // only 588, so the lower limit of 1204 applies.
        QTest::newRow("standard, full universe: 44 Hz") << 0 << 512 << qint64(22676);
        QTest::newRow("standard, 32 slots") << 0 << 32 << qint64(1556);
        QTest::newRow("standard, 10 slots: the shortest frame") << 0 << 10 << qint64(1204);
        QTest::newRow("chosen 40 per second") << 40 << 32 << qint64(25000);
        // A chosen rate gives 1000000 / rate and ignores the slot count, even where the result is
        // far shorter than the standard interval for 512 slots.
        QTest::newRow("chosen 1000 per second") << 1000 << 512 << qint64(1000);
    }
    void frameIntervalFollowsDmx512()
    {
        QFETCH(int, maxRate);
        QFETCH(int, slotCount);
        QFETCH(qint64, microseconds);
        QCOMPARE(
            qint64(std::chrono::duration_cast<std::chrono::microseconds>(frameInterval(maxRate, std::size_t(slotCount)))
                       .count()),
            microseconds);
    }

    void aSecondOfChangesAtEveryTick_data()
    {
        QTest::addColumn<int>("maxRate");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("frames");
        // The first frame goes at 0 and the last tick is at 999 ms, so the count is 999 / interval
        // rounded down, plus one: 999 / 22.676 gives 44, hence 45. If intervals were counted from
        // the ticks, each gap would grow to 23 ms and only 44 frames would fit.
        QTest::newRow("standard, full universe") << 0 << 512 << 45;
        QTest::newRow("standard, 32 slots") << 0 << 32 << 643;
        QTest::newRow("chosen 40") << 40 << 32 << 40;
        QTest::newRow("chosen 1000: every tick") << 1000 << 32 << 1000;
    }
    void aSecondOfChangesAtEveryTick()
    {
        // A changed frame every 1 ms; the worker sends a held one when due.
        QFETCH(int, maxRate);
        QFETCH(int, slotCount);
        QFETCH(int, frames);
        FrameGate gate;
        gate.setInterval(frameInterval(maxRate, std::size_t(slotCount)));
        const TP start = TP{} + 10s;
        int sent = 0;
        TP last = start;
        for (int k = 0; k < 1000; ++k) {
            const TP tick = start + k * 1ms;
            // A held frame may fall due between two ticks, so it is handled before this tick's
            // change. last takes the due moment, not the tick, because the gate counts on from
            // there too.
            if (const auto due = gate.heldDue(); due && *due <= tick) {
                QVERIFY(*due - last >= gate.interval());
                last = *due;
                gate.sentHeld();
                ++sent;
            }
            if (gate.open(tick)) {
                // The very first frame is excused: last still equals start, so the gap would be 0.
                QVERIFY(sent == 0 || tick - last >= gate.interval());
                gate.sent(last = tick);
                ++sent;
            } else {
                // Repeated holds add up to one waiting frame: at 25 ms, many ticks in a row call
                // this, yet one frame goes out per interval.
                gate.hold();
            }
        }
        QVERIFY(last == start + 999ms || gate.heldDue()); // the last change went out or is still to go
        QCOMPARE(sent, frames);
    }

    void aHeldFrameIsDueOneIntervalAfterTheLastSent()
    {
        FrameGate gate;
        gate.setInterval(25ms);
        QVERIFY(gate.open(TP{} + 1s)); // nothing sent yet
        gate.sent(TP{} + 1s);
        QVERIFY(!gate.open(TP{} + 1s + 24ms));
        // A closed gate alone makes nothing due; only hold() does.
        QVERIFY(!gate.heldDue());
        gate.hold();
        QCOMPARE(*gate.heldDue(), TP{} + 1s + 25ms);
        gate.release(); // back to the state on the wire
        QVERIFY(!gate.heldDue());
        QVERIFY(!gate.watchDue());
        gate.hold();
        gate.sentHeld(); // sent late by the worker: the next opening still counts from the due moment
        QVERIFY(!gate.heldDue());
        // The held frame counts as sent at its due moment, 1 s + 25 ms, so the next opening is 25
        // ms later. After a held send the gate reports that opening through watchDue() until
        // stopWatching() is called.
        QCOMPARE(*gate.watchDue(), TP{} + 1s + 50ms);
        QVERIFY(gate.open(TP{} + 1s + 50ms));
        gate.stopWatching();
        QVERIFY(!gate.watchDue());
        gate.hold();
        gate.reset(); // the stream ended
        QVERIFY(!gate.heldDue());
        // Without the reset the gate would stay shut until 1 s + 50 ms; it must forget the earlier
        // sends.
        QVERIFY(gate.open(TP{} + 1s + 1ms));
    }

    void stopEndsTheStream()
    {
        RefreshSchedule s;
        s.dataSent(TP{} + 1s);
        s.stop();
        // dataSent() had set a due time, so an empty result here comes from stop().
        QVERIFY(!s.nextDue());
    }
};

QTEST_GUILESS_MAIN(TestNetworkSchedule)
#include "tst_network_schedule.moc"
