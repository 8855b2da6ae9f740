// When unchanged data goes out again: repeats after a change, then keep-alives.
#include "refresh_schedule.h"

#include <QtTest>

using namespace brxnet;
using namespace std::chrono_literals;
using TP = RefreshSchedule::TimePoint;

class TestNetworkSchedule : public QObject {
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
        for (int i = 0; i < RefreshSchedule::kRepeats; ++i) {
            QCOMPARE(*s.nextDue(), t + RefreshSchedule::kRepeatInterval);
            t = *s.nextDue();
            s.refreshSent(t);
        }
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
        QCOMPARE(*s.nextDue(), TP{} + 2s + RefreshSchedule::kRepeatInterval);
    }

    void newDataRestartsTheRepeats()
    {
        RefreshSchedule s;
        TP t = TP{} + 1s;
        s.dataSent(t);
        for (int i = 0; i < 5; ++i)
            s.refreshSent(t += 1s);
        QCOMPARE(*s.nextDue(), t + RefreshSchedule::kKeepAliveInterval);
        s.dataSent(t += 10ms);
        QCOMPARE(*s.nextDue(), t + RefreshSchedule::kRepeatInterval);
    }

    void stopEndsTheStream()
    {
        RefreshSchedule s;
        s.dataSent(TP{} + 1s);
        s.stop();
        QVERIFY(!s.nextDue());
    }
};

QTEST_GUILESS_MAIN(TestNetworkSchedule)
#include "tst_network_schedule.moc"
