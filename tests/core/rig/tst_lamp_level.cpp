// SPDX-License-Identifier: GPL-3.0-or-later
#include "lamp_level.h"

#include <QTest>

using namespace rivelta;

// Pins the brightness a lamp gets for a value: 0 is dark, 1 is full, 2 to 9 are ninths, and 255
// stays full like 9.
class TstLampLevel : public QObject
{
    Q_OBJECT

private slots:
    void brightnessOfEachValue_data();
    void brightnessOfEachValue();
};

void TstLampLevel::brightnessOfEachValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("brightness");
    QTest::newRow("0 is off") << 0 << 0.0;
    QTest::newRow("1 is full, as the grid's on") << 1 << 1.0;
    QTest::newRow("2 ninths") << 2 << 2.0 / 9;
    QTest::newRow("5 ninths") << 5 << 5.0 / 9;
    QTest::newRow("8 ninths") << 8 << 8.0 / 9;
    QTest::newRow("9 is full") << 9 << 1.0;
    QTest::newRow("above 9 stays full") << 255 << 1.0;
}

void TstLampLevel::brightnessOfEachValue()
{
    QFETCH(int, value);
    QFETCH(double, brightness);
    // QCOMPARE allows doubles a tiny relative difference, so the ninths need not match to the last
    // bit.
    QCOMPARE(lampBrightness(uint8_t(value)), brightness);
}

QTEST_GUILESS_MAIN(TstLampLevel)
#include "tst_lamp_level.moc"
