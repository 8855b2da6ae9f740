// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_hit.h"

#include <QTest>

using namespace rivelta;

// Test tables carry their columns as QVariants, so both structs are made known to the metatype
// system before a table names them.
Q_DECLARE_METATYPE(rivelta::LampHit)
Q_DECLARE_METATYPE(rivelta::RigLamp)

namespace {

// A 1000 x 500 view of a picture of the same shape: one unit of fraction is
// 1000 pixels across and 500 down; lamps 0.02 wide are 10 pixels.
const RigLayout kLayout(QSizeF(1000, 500), QSize(1000, 500));

// Every shape but a dot gets an end point; a dot leaves the last two arguments at 0 and its end is
// not read.
RigLamp lampOf(LampShape shape, double x, double y, double x2 = 0, double y2 = 0)
{
    RigLamp lamp;
    lamp.shape = shape;
    lamp.x = x;
    lamp.y = y;
    lamp.hasEnd = shape != LampShape::Dot;
    lamp.x2 = x2;
    lamp.y2 = y2;
    lamp.size = 0.02;
    return lamp;
}

// 0: a dot at (100, 100); 1: a bar from (300, 100) to (500, 100); 2: a dot
// at (110, 100), drawn over the first.
Rig threeLamps()
{
    Rig rig;
    rig.lamps = {lampOf(LampShape::Dot, 0.1, 0.2), lampOf(LampShape::Bar, 0.3, 0.2, 0.5, 0.2),
                 lampOf(LampShape::Dot, 0.11, 0.2)};
    // Channels run one ahead of the list indices, so a hit that carried the channel in place of
    // the index would fail the table below.
    for (int i = 0; i < 3; ++i)
        rig.lamps[size_t(i)].channel = i + 1;
    return rig;
}

} // namespace

class TstRigHit : public QObject
{
    Q_OBJECT

private slots:
    void pointFindsTheLampUnderIt_data();
    void pointFindsTheLampUnderIt();
    void dragMovesThePartItHolds_data();
    void dragMovesThePartItHolds();
};

void TstRigHit::pointFindsTheLampUnderIt_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<LampHit>("hit");
    // Dot 0 is 10 pixels away and within reach too, so the dot drawn over it has to win.
    QTest::newRow("the dot on top") << QPointF(110, 100) << LampHit{2, LampHit::Part::Whole};
    QTest::newRow("the dot below, where it shows") << QPointF(92, 100) << LampHit{0, LampHit::Part::Whole};
    // Half a lamp, 5 pixels, plus the grab of 6 makes a reach of 11: this point is 10 below the
    // dot and hits, the next is 12 below and misses.
    QTest::newRow("within the grab of a dot") << QPointF(110, 110) << LampHit{2, LampHit::Part::Whole};
    QTest::newRow("past the grab") << QPointF(110, 112) << LampHit{};
    QTest::newRow("the bar's start") << QPointF(303, 100) << LampHit{1, LampHit::Part::Start};
    // 3 across and 4 down put this point 5 pixels from the end, near enough to take the end rather
    // than the whole bar.
    QTest::newRow("the bar's end") << QPointF(497, 104) << LampHit{1, LampHit::Part::End};
    QTest::newRow("the bar's middle") << QPointF(400, 108) << LampHit{1, LampHit::Part::Whole};
    QTest::newRow("beside the bar") << QPointF(400, 120) << LampHit{};
    QTest::newRow("nowhere") << QPointF(800, 400) << LampHit{};
}

void TstRigHit::pointFindsTheLampUnderIt()
{
    QFETCH(QPointF, point);
    QFETCH(LampHit, hit);
    QCOMPARE(lampAt(threeLamps(), kLayout, point, 6.0), hit);
}

void TstRigHit::dragMovesThePartItHolds_data()
{
    QTest::addColumn<RigLamp>("lamp");
    // The part travels as an int and is cast back in the test, so the enum needs no metatype of
    // its own.
    QTest::addColumn<int>("part");
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");

    const RigLamp bar = lampOf(LampShape::Bar, 0.2, 0.2, 0.6, 0.4);
    const int whole = int(LampHit::Part::Whole);
    QTest::newRow("a dot") << lampOf(LampShape::Dot, 0.5, 0.5) << whole << QPointF(0.1, -0.2) << QPointF(0.6, 0.3)
                           << QPointF(0, 0);
    QTest::newRow("a dot held at the edge")
        << lampOf(LampShape::Dot, 0.5, 0.5) << whole << QPointF(0.7, 0.6) << QPointF(1, 1) << QPointF(0, 0);
    QTest::newRow("a bar whole") << bar << whole << QPointF(0.1, 0.1) << QPointF(0.3, 0.3) << QPointF(0.7, 0.5);
    // The end would reach x = 1.1 and the start y = -0.1, so the move is cut to (0.4, -0.2) for
    // both points and the bar keeps its length and slope.
    QTest::newRow("a bar held back as one")
        << bar << whole << QPointF(0.5, -0.3) << QPointF(0.6, 0.0) << QPointF(1.0, 0.2);
    QTest::newRow("a bar's start") << bar << int(LampHit::Part::Start) << QPointF(-0.1, 0.5) << QPointF(0.1, 0.7)
                                   << QPointF(0.6, 0.4);
    // The held end alone is clamped, 0.6 + 0.6 to 1.0, while the start stays put.
    QTest::newRow("a bar's end past the edge")
        << bar << int(LampHit::Part::End) << QPointF(0.6, 0) << QPointF(0.2, 0.2) << QPointF(1.0, 0.4);
    QTest::newRow("rounded to 1/10000") << lampOf(LampShape::Dot, 0.5, 0.5) << whole << QPointF(0.123456, 1.0 / 3.0)
                                        << QPointF(0.6235, 0.8333) << QPointF(0, 0);
}

void TstRigHit::dragMovesThePartItHolds()
{
    QFETCH(RigLamp, lamp);
    QFETCH(int, part);
    QFETCH(QPointF, by);
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    const RigLamp moved = movedLamp(lamp, LampHit::Part(part), by);
    QCOMPARE(QPointF(moved.x, moved.y), start);
    // For a dot the end column is a filler and is not compared.
    if (lamp.hasEnd)
        QCOMPARE(QPointF(moved.x2, moved.y2), end);
    QCOMPARE(moved.channel, lamp.channel);
}

QTEST_GUILESS_MAIN(TstRigHit)
#include "tst_rig_hit.moc"
