// SPDX-License-Identifier: GPL-3.0-or-later
// --realtime: which SCHED_FIFO priority is asked for and which is granted,
// against a system that grants what a table says.
#include "realtime.h"

#include <QtTest>

#include <cerrno>

using rivelta::RealtimeGrant;

namespace {

// Grants any priority up to grantsUpTo (0: none) and records what it was asked.
class TableSystem : public rivelta::RealtimeSystem
{
public:
    TableSystem(std::optional<int> limit, int grantsUpTo) : m_limit(limit), m_grantsUpTo(grantsUpTo) {}
    // An empty optional stands for no limit, which is different from a limit of 0.
    std::optional<int> priorityLimit() const override { return m_limit; }
    // Returns the error number itself, 0 for success. The request is recorded before it is
    // decided, so refused ones appear in the list too.
    int setFifo(int priority) override
    {
        asked << priority;
        return priority <= m_grantsUpTo ? 0 : EPERM;
    }
    QList<int> asked;

private:
    std::optional<int> m_limit;
    int m_grantsUpTo;
};

} // namespace

class TestRealtime : public QObject
{
    Q_OBJECT
private slots:
    void priorityAskedAndGranted_data();
    void priorityAskedAndGranted();
    void grantedTextNamesThePriority();
};

void TestRealtime::priorityAskedAndGranted_data()
{
    QTest::addColumn<std::optional<int>>("limit");
    QTest::addColumn<int>("grantsUpTo");
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<int>("granted");
    const std::optional<int> unlimited;
    // Root's limit is 0 by default, yet root may have any priority.
    QTest::newRow("root, limit 0") << std::optional<int>(0) << 99 << QList<int>{50} << 50;
    QTest::newRow("unit grants 50") << std::optional<int>(50) << 50 << QList<int>{50} << 50;
    QTest::newRow("unlimited") << unlimited << 99 << QList<int>{50} << 50;
    // 50 is above 10 and gets EPERM, then the limit itself is tried and granted, so the list is
    // 50, 10 and the result 10.
    QTest::newRow("user, limit 10") << std::optional<int>(10) << 10 << QList<int>{50, 10} << 10;
    // A limit of 0 leaves nothing lower to try, so there is no second request.
    QTest::newRow("refused entirely") << std::optional<int>(0) << 0 << QList<int>{50} << 0;
    QTest::newRow("limit 10, still refused") << std::optional<int>(10) << 0 << QList<int>{50, 10} << 0;
    // The limit is already above the 50 that was refused, so it is not tried as a fallback.
    QTest::newRow("limit 80, refused") << std::optional<int>(80) << 0 << QList<int>{50} << 0;
}

void TestRealtime::priorityAskedAndGranted()
{
    QFETCH(std::optional<int>, limit);
    QFETCH(int, grantsUpTo);
    QFETCH(int, granted);
    TableSystem system(limit, grantsUpTo);
    const RealtimeGrant grant = rivelta::makeRealtime(system);
    // Compares with the "asked" column of the current row, order included. It must follow
    // makeRealtime(), which fills the list.
    QTEST(system.asked, "asked");
    QCOMPARE(grant.priority, granted);
    // A granted priority of 0 means refused, and only then is there a refusal text, made from the
    // error number the system returned.
    if (granted == 0)
        QCOMPARE(grant.refusal, QString::fromLocal8Bit(std::strerror(EPERM)));
    else
        QVERIFY(grant.refusal.isEmpty());
}

void TestRealtime::grantedTextNamesThePriority()
{
    QCOMPARE(rivelta::grantedText({50, {}}), QStringLiteral("real-time scheduling: SCHED_FIFO priority 50"));
    // Any priority below 50 has to explain itself, since the user got less than was first asked
    // for.
    QCOMPARE(rivelta::grantedText({10, {}}),
             QStringLiteral("real-time scheduling: SCHED_FIFO priority 10 (50 was refused; this is the most "
                            "RLIMIT_RTPRIO allows)"));
}

QTEST_APPLESS_MAIN(TestRealtime)
#include "tst_realtime.moc"
