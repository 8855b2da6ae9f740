// SPDX-License-Identifier: GPL-3.0-or-later
// The frame pacer: paints merged to one a display frame, never inside the
// request, always of the latest state. Times are checked as lower bounds only.
#include "frame_pacer.h"

#include <QCoreApplication>
#include <QTest>

#include <thread>
#include <vector>

using rivelta::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

class TestFramePacer : public QObject
{
    Q_OBJECT
private slots:
    void frameRate_data();
    void frameRate();
    void requestPaintsLaterNotNow();
    void manyRequestsOnePaintAFrame();
};

void TestFramePacer::frameRate_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<qint64>("frameUs");
    QTest::newRow("60 Hz") << 60.0 << qint64(16666);
    QTest::newRow("144 Hz") << 144.0 << qint64(6944);
    QTest::newRow("unknown (0)") << 0.0 << qint64(16666);
    QTest::newRow("negative") << -1.0 << qint64(16666);
    QTest::newRow("not a number") << qQNaN() << qint64(16666);
}

void TestFramePacer::frameRate()
{
    QFETCH(double, hz);
    QFETCH(qint64, frameUs);
    FramePacer pacer([] {});
    pacer.setFrameRate(hz);
    QCOMPARE(std::chrono::duration_cast<std::chrono::microseconds>(pacer.frameInterval()).count(), frameUs);
}

void TestFramePacer::requestPaintsLaterNotNow()
{
    int paints = 0;
    FramePacer pacer([&] { ++paints; });
    pacer.request();
    pacer.request();
    QCOMPARE(paints, 0); // not inside the caller
    QVERIFY(pacer.pending());
    QTRY_COMPARE(paints, 1);
    QTest::qWait(100);
    QCOMPARE(paints, 1); // the two requests were one paint
}

// A request every millisecond for a second, as playback at the fastest speed
// makes them: no two paints less than a frame apart, and the last paint
// shows the state of the last request.
void TestFramePacer::manyRequestsOnePaintAFrame()
{
    int state = 0;
    std::vector<std::pair<Clock::time_point, int>> paints;
    FramePacer pacer([&] { paints.emplace_back(Clock::now(), state); });
    pacer.setFrameRate(60);
    for (int i = 1; i <= 1000; ++i) {
        state = i;
        pacer.request();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(milliseconds(1));
    }
    const int last = state;
    QTRY_VERIFY(!paints.empty() && paints.back().second == last);
    QVERIFY2(paints.size() >= 2, "nothing was painted while the requests came");
    for (size_t i = 1; i < paints.size(); ++i)
        QVERIFY(paints[i].first - paints[i - 1].first >= pacer.frameInterval());
    QTest::qWait(100);
    QCOMPARE(paints.back().second, last); // and no paint after it
}

QTEST_GUILESS_MAIN(TestFramePacer)
#include "tst_frame_pacer.moc"
