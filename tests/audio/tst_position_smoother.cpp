// SPDX-License-Identifier: GPL-3.0-or-later
// The song position between the device's reports, on times the test gives:
// reports that come in coarse steps or with a server's corrections give a
// position that moves without steps and stays near the truth; a jump is
// followed at once; a stall, a pause and a start that has not begun stand
// still.
#include "position_smoother.h"

#include <QTest>

#include <cmath>

using namespace rivelta;
using namespace rivelta::audio;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

ClockTime monoAt(double ms)
{
    return ClockTime(nanoseconds(std::llround(ms * 1e6)) + std::chrono::hours(5));
}

double ms(ClockDuration d)
{
    return double(d.count()) / 1e6;
}

} // namespace

class TestPositionSmoother : public QObject
{
    Q_OBJECT
private slots:
    void followsReportsWithoutSteps_data();
    void followsReportsWithoutSteps();
    void holdsUntilTheDevicePlays();
    void followsAJumpAtOnce_data();
    void followsAJumpAtOnce();
    void standsStillInAStall();
    void standsStillWhilePaused();
    void neverGoesBackALittle();
};

void TestPositionSmoother::followsReportsWithoutSteps_data()
{
    QTest::addColumn<double>("reportStepMs"); // the report moves in steps of this
    QTest::addColumn<double>("rate");         // the device's pace against the machine's
    QTest::addColumn<double>("correctionMs"); // a server's correction, every 1.5 s
    QTest::addColumn<double>("maxErrorMs");   // from the truth, after the first second
    QTest::addColumn<double>("maxStepMs");    // between two readings 1 ms apart

    QTest::newRow("fine reports") << 0.0 << 1.0 << 0.0 << 0.05 << 1.05;
    QTest::newRow("10 ms blocks") << 10.0 << 1.0 << 0.0 << 6.0 << 1.2;
    QTest::newRow("device 0.1 % fast") << 0.0 << 1.001 << 0.0 << 0.5 << 1.1;
    QTest::newRow("device 0.1 % slow, 10 ms blocks") << 10.0 << 0.999 << 0.0 << 6.0 << 1.2;
    QTest::newRow("server corrections of 8 ms") << 0.0 << 1.0 << 8.0 << 8.5 << 1.1;
}

void TestPositionSmoother::followsReportsWithoutSteps()
{
    QFETCH(double, reportStepMs);
    QFETCH(double, rate);
    QFETCH(double, correctionMs);
    QFETCH(double, maxErrorMs);
    QFETCH(double, maxStepMs);

    PositionSmoother s;
    double worstError = 0;
    double worstStep = 0;
    double last = 0;
    // A reading every millisecond for ten seconds; the device starts at 5 ms.
    for (int i = 0; i <= 10000; ++i) {
        const double t = i;
        double truth = std::max(0.0, (t - 5) * rate);
        // A server's estimate: early by the correction, halfway to each correction.
        if (correctionMs > 0 && std::fmod(t, 1500.0) < 750.0)
            truth += correctionMs;
        double report = reportStepMs > 0 ? std::floor(truth / reportStepMs) * reportStepMs : truth;
        const double out = ms(s.read(nanoseconds(std::llround(report * 1e6)), monoAt(t), true));
        const double trueNow = std::max(0.0, (t - 5) * rate);
        if (t >= 1000) {
            worstError = std::max(worstError, std::abs(out - trueNow));
            worstStep = std::max(worstStep, std::abs(out - last));
        }
        last = out;
    }
    QVERIFY2(worstError <= maxErrorMs, qPrintable(QString::number(worstError)));
    QVERIFY2(worstStep <= maxStepMs, qPrintable(QString::number(worstStep)));
}

void TestPositionSmoother::holdsUntilTheDevicePlays()
{
    PositionSmoother s;
    // The sink waits at 2 s (a seek) for 40 ms before the device plays.
    for (int t = 0; t <= 40; t += 5)
        QCOMPARE(s.read(milliseconds(2000), monoAt(t), true), milliseconds(2000));
    QCOMPARE(s.read(milliseconds(2001), monoAt(41), true), milliseconds(2001));
    QCOMPARE(ms(s.read(milliseconds(2001), monoAt(46), true)), 2006.0);
}

void TestPositionSmoother::followsAJumpAtOnce_data()
{
    QTest::addColumn<double>("jumpMs");
    QTest::newRow("forward") << 5000.0;
    QTest::newRow("back") << -800.0;
    QTest::newRow("back just past the limit") << -51.0;
}

void TestPositionSmoother::followsAJumpAtOnce()
{
    QFETCH(double, jumpMs);
    PositionSmoother s;
    for (int t = 0; t <= 1000; ++t)
        s.read(milliseconds(t), monoAt(t), true);
    const double out = ms(s.read(nanoseconds(std::llround((1001 + jumpMs) * 1e6)), monoAt(1001), true));
    QCOMPARE(out, 1001 + jumpMs);
    QCOMPARE(ms(s.read(nanoseconds(std::llround((1001 + jumpMs) * 1e6)), monoAt(1002), true)), 1002 + jumpMs);
}

void TestPositionSmoother::standsStillInAStall()
{
    PositionSmoother s;
    for (int t = 0; t <= 1000; ++t)
        s.read(milliseconds(t), monoAt(t), true);
    // The device starves at 1000 ms: the report stands still.
    double out = 0;
    for (int t = 1001; t <= 1500; ++t)
        out = ms(s.read(milliseconds(1000), monoAt(t), true));
    const double stoppedAt = out;
    QVERIFY2(stoppedAt >= 1000 && stoppedAt <= 1000 + ms(PositionSmoother::kStall) + 1,
             qPrintable(QString::number(stoppedAt)));
    // It plays again from 1000 ms: the position waits for it rather than stepping back.
    out = ms(s.read(microseconds(1000100), monoAt(1500.1), true));
    QCOMPARE(out, stoppedAt);
    for (int t = 1501; t <= 1700; ++t)
        out = ms(s.read(nanoseconds(std::llround((1000 + (t - 1500)) * 1e6)), monoAt(t), true));
    QVERIFY2(std::abs(out - 1200) < 0.5, qPrintable(QString::number(out)));
}

void TestPositionSmoother::standsStillWhilePaused()
{
    PositionSmoother s;
    for (int t = 0; t <= 500; ++t)
        s.read(milliseconds(t), monoAt(t), true);
    QCOMPARE(s.read(milliseconds(503), monoAt(510), false), milliseconds(503));
    QCOMPARE(s.read(milliseconds(503), monoAt(900), false), milliseconds(503));
    s.reset(); // resumed
    QCOMPARE(s.read(milliseconds(503), monoAt(901), true), milliseconds(503));
    QCOMPARE(s.read(milliseconds(503), monoAt(920), true), milliseconds(503)); // not playing yet
    QCOMPARE(s.read(milliseconds(504), monoAt(921), true), milliseconds(504));
    QCOMPARE(s.read(milliseconds(504), monoAt(922), true), milliseconds(505));
}

void TestPositionSmoother::neverGoesBackALittle()
{
    PositionSmoother s;
    for (int t = 0; t <= 1000; ++t)
        s.read(milliseconds(t), monoAt(t), true);
    // Reports 30 ms behind after a long gap: the position stands still until
    // it is caught up, and never goes below what it gave.
    double last = ms(s.read(milliseconds(1000), monoAt(1000.5), true));
    for (int t = 1300; t <= 1400; ++t) {
        const double out = ms(s.read(milliseconds(t - 30), monoAt(t), true));
        QVERIFY2(out >= last, qPrintable(QStringLiteral("%1 after %2").arg(out).arg(last)));
        last = out;
    }
}

QTEST_GUILESS_MAIN(TestPositionSmoother)
#include "tst_position_smoother.moc"
