// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a show file's durations and times of day, read and written.
#include "duration_text.h"
#include "slot_time.h"

#include <QtTest>

using namespace rivelta;

// Both tests run on tables: a text is parsed, and if accepted it is written in its normal form,
// which must parse to the same value again.
class TestShowTexts : public QObject
{
    Q_OBJECT
private slots:
    void durations_data();
    void durations();
    void timeTexts_data();
    void timeTexts();
};

void TestShowTexts::durations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms"); // -1: refused
    QTest::addColumn<QString>("written");
    // The written form uses the largest units first: 90 seconds become 1m30s.
    QTest::newRow("seconds") << "90s" << qint64(90'000) << "1m30s";
    QTest::newRow("bare number") << "5" << qint64(5000) << "5s";
    QTest::newRow("mixed") << "1h30m" << qint64(5'400'000) << "1h30m";
    QTest::newRow("milliseconds") << "1500ms" << qint64(1500) << "1s500ms";
    QTest::newRow("a day") << "24h" << qint64(86'400'000) << "24h";
    // One millisecond over the limit of 24 hours is enough to be refused, while 24h itself is
    // accepted.
    QTest::newRow("past the longest") << "24h1ms" << qint64(-1) << "";
    QTest::newRow("zero") << "0s" << qint64(-1) << "";
    QTest::newRow("unit unknown") << "3x" << qint64(-1) << "";
    QTest::newRow("space") << "1h 30m" << qint64(-1) << "";
    QTest::newRow("sign") << "-5m" << qint64(-1) << "";
    // The number does not fit into 64 bits and has to be refused, not wrapped into some smaller
    // value.
    QTest::newRow("overflowing count") << "99999999999999999999h" << qint64(-1) << "";
}

void TestShowTexts::durations()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    QFETCH(QString, written);
    const auto d = parseDurationText(text, std::chrono::hours(24));
    // -1 stands for a refused text. It cannot be mistaken for a result, since the table refuses
    // signs.
    QCOMPARE(d ? d->count() : -1, ms);
    if (d) {
        QCOMPARE(durationText(*d), written);
        QCOMPARE(parseDurationText(written, std::chrono::hours(24)), d);
    }
}

void TestShowTexts::timeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("written");
    QTest::newRow("clock") << "22:00" << true << "22:00";
    QTest::newRow("seconds") << "06:05:09" << true << "06:05:09";
    // Seconds of zero are left out when writing, so 06:05:00 comes back as 06:05.
    QTest::newRow("zero seconds") << "06:05:00" << true << "06:05";
    QTest::newRow("midnight") << "00:00" << true << "00:00";
    QTest::newRow("one digit hour") << "6:05" << false << "";
    QTest::newRow("24:00") << "24:00" << false << "";
    QTest::newRow("sunset") << "sunset" << true << "sunset";
    QTest::newRow("sunset plus") << "sunset+15m" << true << "sunset+15m";
    // Offsets are put into normal form like durations: 90 minutes become 1h30m, and the minus
    // stays in front.
    QTest::newRow("sunrise minus") << "sunrise-90m" << true << "sunrise-1h30m";
    QTest::newRow("twelve hours") << "sunrise+12h" << true << "sunrise+12h";
    // One second past the limit of twelve hours, which the row above still accepts.
    QTest::newRow("past twelve hours") << "sunrise+12h1s" << false << "";
    // Offsets count in whole seconds, so half a second is refused here although a duration may
    // have milliseconds.
    QTest::newRow("milliseconds") << "sunset+500ms" << false << "";
    QTest::newRow("capitals") << "Sunset" << false << "";
    QTest::newRow("dusk") << "dusk" << false << "";
    QTest::newRow("empty offset") << "sunset+" << false << "";
}

void TestShowTexts::timeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, written);
    const auto slotTime = parseSlotTime(text);
    QCOMPARE(slotTime.has_value(), ok);
    if (slotTime) {
        QCOMPARE(slotTimeText(*slotTime), written);
        // The normal form may differ from the text given, but it must mean the same time.
        QCOMPARE(parseSlotTime(written), slotTime);
    }
}

QTEST_GUILESS_MAIN(TestShowTexts)
#include "tst_show_texts.moc"
