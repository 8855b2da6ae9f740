// SPDX-License-Identifier: GPL-3.0-or-later
// What a stop signal does, from when the stop began and how: a burst within
// the shutdown's second is one request, a signal after it ends a stuck
// shutdown, and a show that ended by itself is cut short once its second is
// over. (tst_player_process sends the real signals.)
#include "signal_stop.h"

#include <QtTest>

using rivelta::SignalVerdict;
using rivelta::StopBegan;

Q_DECLARE_METATYPE(SignalVerdict)

class TestSignalStop : public QObject
{
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
};

void TestSignalStop::verdict_data()
{
    QTest::addColumn<std::optional<StopBegan>>("began");
    QTest::addColumn<qint64>("afterNs");
    QTest::addColumn<SignalVerdict>("verdict");
    const auto bySignal = std::optional<StopBegan>(StopBegan{5'000'000'000, false});
    const auto byItself = std::optional<StopBegan>(StopBegan{5'000'000'000, true});
    QTest::newRow("first signal") << std::optional<StopBegan>() << 0LL << SignalVerdict::BeginStop;
    QTest::newRow("burst, same instant") << bySignal << 0LL << SignalVerdict::SameStop;
    QTest::newRow("burst, just under a second") << bySignal << 999'999'999LL << SignalVerdict::SameStop;
    QTest::newRow("a second later") << bySignal << 1'000'000'000LL << SignalVerdict::ExitNow;
    QTest::newRow("a minute later") << bySignal << 60'000'000'000LL << SignalVerdict::ExitNow;
    QTest::newRow("ended by itself, early signal") << byItself << 300'000'000LL << SignalVerdict::ExitWhenStuck;
    QTest::newRow("ended by itself, late signal") << byItself << 1'500'000'000LL << SignalVerdict::ExitNow;
}

void TestSignalStop::verdict()
{
    QFETCH(std::optional<StopBegan>, began);
    QFETCH(qint64, afterNs);
    const int64_t now = (began ? began->ns : 7'000'000'000) + afterNs;
    QTEST(rivelta::judgeStopSignal(began, now), "verdict");
}

QTEST_APPLESS_MAIN(TestSignalStop)
#include "tst_signal_stop.moc"
