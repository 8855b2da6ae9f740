// SPDX-License-Identifier: GPL-3.0-or-later
// The page's commands on their way to an idle output thread: a command is
// taken at the wake its push gives, however long the waker takes, and no
// command is taken after the show (its waker) is gone.
#include "monotonic_clock.h"
#include "web_queue.h"

#include <QtTest>

#include <atomic>
#include <thread>

using rivelta::ClockTime;
using rivelta::MonotonicClock;
using rivelta::WebQueue;
using rivelta::web::CommandAnswer;

class TestWebQueue : public QObject
{
    Q_OBJECT
private slots:
    void anIdleThreadTakesTheCommandAtTheWakeItsPushGives();
    void nothingIsTakenWithoutAShow();
};

// The output thread idles on its clock until woken and takes what is queued,
// as a stopped show does. The waker dawdles after waking: a push that still
// held the queue then left the woken thread with nothing to take.
void TestWebQueue::anIdleThreadTakesTheCommandAtTheWakeItsPushGives()
{
    MonotonicClock clock;
    WebQueue<int> queue;
    queue.setWaker([&clock] {
        clock.wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    std::atomic<int> taken{0};
    std::atomic<bool> done{false};
    std::thread output([&] {
        while (!done) {
            clock.waitUntil(ClockTime::max());
            while (const std::optional<int> request = queue.take())
                taken += *request;
        }
    });
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(queue.push(1).outcome, CommandAnswer::Outcome::Taken);
        QTRY_COMPARE_WITH_TIMEOUT(taken.load(), i, 10000);
    }
    done = true;
    clock.wake();
    output.join();
}

void TestWebQueue::nothingIsTakenWithoutAShow()
{
    WebQueue<int> queue;
    const CommandAnswer answer = queue.push(1);
    QCOMPARE(answer.outcome, CommandAnswer::Outcome::Refused);
    QCOMPARE(answer.reason, QStringLiteral("the show is not running"));
    QVERIFY(!queue.take());
}

QTEST_GUILESS_MAIN(TestWebQueue)
#include "tst_web_queue.moc"
