// SPDX-License-Identifier: GPL-3.0-or-later
// The output strip's pixels: painted into an image through the real grid's
// column mapping, then read pixel column by pixel column.
#include "draw_grid.h"
#include "output_strip.h"
#include "pattern.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using namespace rivelta;

namespace {

constexpr int kStripHeight = 9;
using Ranges = QList<QPair<int, int>>; // inclusive pixel columns shown red

bool inRanges(const Ranges &ranges, int x)
{
    for (const auto &r : ranges)
        if (x >= r.first && x <= r.second)
            return true;
    return false;
}

} // namespace

class TestOutputStrip : public QObject
{
    Q_OBJECT
private slots:
    void pixels_data();
    void pixels();
    void followsScrolling();
    void channelColours_data();
    void channelColours();
    void segmentRepaintLeavesEdges();
    void sameAsOneRectanglePerPixelColumn_data();
    void sameAsOneRectanglePerPixelColumn();
};

void TestOutputStrip::pixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<Ranges>("red");

    const QByteArray on(32, '1');
    const QByteArray off(32, '0');
    // Channels count from 1 and characters from 0, hence c - 1. The row is taken by value, so on
    // and off stay as they are for the next data row: with(off, {1, 3}, '1') gives "101" followed
    // by zeros.
    auto with = [](QByteArray row, const QList<int> &channels, char ch) {
        for (int c : channels)
            row[c - 1] = ch;
        return row;
    };

    // While nothing is scrolled, channel c fills pixels 17 * (c - 1) to 17 * c - 1, so channel 2
    // is 17 to 33. Channel 1 is one pixel short, 1 to 16, because pixel column 0 stays silver.
    QTest::newRow("all off") << 506 << 0 << on << off << 1 << Ranges{};
    QTest::newRow("channel 1") << 506 << 0 << on << with(off, {1}, '1') << 1 << Ranges{{1, 16}};
    QTest::newRow("channel 2") << 506 << 0 << on << with(off, {2}, '1') << 1 << Ranges{{17, 33}};
    QTest::newRow("channels 1 and 3") << 506 << 0 << on << with(off, {1, 3}, '1') << 1 << Ranges{{1, 16}, {34, 50}};
    QTest::newRow("neighbours form one band") << 506 << 0 << on << with(off, {1, 2}, '1') << 1 << Ranges{{1, 33}};
    // Channel 30 starts at 29 * 17 = 493 and is cut at the last pixel, 505. Channel 31 would start
    // at 510, outside the image, so lighting it changes nothing.
    QTest::newRow("designed width ends in channel 30")
        << 506 << 0 << on << with(off, {30, 31}, '1') << 1 << Ranges{{493, 505}};
    QTest::newRow("scrolled by three") << 506 << 3 << on << with(off, {4}, '1') << 1 << Ranges{{1, 16}};
    QTest::newRow("scrolled past channel 1") << 506 << 3 << on << with(off, {1}, '1') << 1 << Ranges{};
    QTest::newRow("wider than 544") << 600 << 0 << on << on << 1 << Ranges{{1, 543}};
    QTest::newRow("step 5 unlit") << 506 << 0 << on << with(off, {1}, '5') << 1 << Ranges{};
    QTest::newRow("disabled 1 unlit") << 506 << 0 << with(on, {1}, '0') << with(off, {1}, '1') << 1 << Ranges{};
    // Row 0 holds the mask and the rows end at 2, so neither position 0 nor 5 gives a lit step
    // row, and the strip stays silver with all channels on.
    QTest::newRow("play position 0") << 506 << 0 << on << on << 0 << Ranges{};
    QTest::newRow("play position past the rows") << 506 << 0 << on << on << 5 << Ranges{};
}

void TestOutputStrip::pixels()
{
    QFETCH(int, width);
    QFETCH(int, leftCol);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, step);
    QFETCH(int, position);
    QFETCH(Ranges, red);

    // A grid narrow enough to scroll sideways.
    DrawGrid grid;
    grid.resize(200, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The ranges in the data are worked out for this left column, so the test first makes sure
    // that the grid took the value and did not limit it to its scroll range.
    grid.setLeftCol(leftCol);
    QCOMPARE(grid.leftCol(), leftCol);

    Pattern pattern;
    RowStore rows;
    rows.append(mask);
    rows.append(step);
    rows.appendZeros();
    pattern.replaceRows(std::move(rows));
    const OutputFrame frame = frameOfRow(pattern, position);

    QImage image(width, kStripHeight, QImage::Format_RGB32);
    // Black is neither strip colour, so a pixel that paintFull() missed fails the comparison below
    // instead of passing by chance.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        OutputStrip(frame, [&](int x) { return grid.columnAtX(x); }).paintFull(painter, width, kStripHeight);
    }

    for (int x = 0; x < width; ++x) {
        // Pixel row 0 is a silver edge over the full width, also above lit channels, so the red
        // ranges are checked from y = 1.
        QCOMPARE(image.pixel(x, 0), kStripSilver);
        const QRgb expected = inRanges(red, x) ? kStripRed : kStripSilver;
        for (int y = 1; y < kStripHeight; ++y)
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }
}

void TestOutputStrip::followsScrolling()
{
    // The strip asks the grid at paint time; scrolling alone repaints nothing.
    DrawGrid grid;
    grid.resize(200, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    Pattern pattern;
    RowStore rows;
    rows.append(QByteArray(32, '1'));
    rows.append(QByteArray("00001") + QByteArray(27, '0'));
    rows.appendZeros();
    pattern.replaceRows(std::move(rows));
    const OutputFrame frame = frameOfRow(pattern, 1);
    // One strip serves both paints. It gets the mapping as a function on the living grid, which
    // has to outlast it, and so sees the new scroll position without being rebuilt.
    const OutputStrip strip(frame, [&](int x) { return grid.columnAtX(x); });

    QImage image(300, kStripHeight, QImage::Format_RGB32);
    auto paint = [&] {
        QPainter painter(&image);
        strip.paintFull(painter, image.width(), kStripHeight);
    };
    paint();
    // Channel 5 is column 4, whose first pixel is 4 * 17 = 68, so 69 lies inside it. After
    // scrolling by 4 columns the same channel begins at the left edge, and pixel 69 shows channel
    // 9, which is off.
    QCOMPARE(image.pixel(4 * 17 + 1, 4), kStripRed);
    QCOMPARE(image.pixel(1, 4), kStripSilver);
    grid.horizontalScrollBar()->setValue(4);
    paint();
    QCOMPARE(image.pixel(1, 4), kStripRed);
    QCOMPARE(image.pixel(4 * 17 + 1, 4), kStripSilver);
}

void TestOutputStrip::channelColours_data()
{
    QTest::addColumn<char>("maskChar");
    QTest::addColumn<char>("stepChar");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("lit");

    QTest::newRow("on") << '1' << '1' << 7 << true;
    QTest::newRow("off") << '1' << '0' << 7 << false;
    QTest::newRow("digit 2") << '1' << '2' << 7 << false;
    QTest::newRow("disabled") << '0' << '1' << 7 << false;
    // Channel 0 is what a position outside the columns becomes: the mapping gives -1 and 1 is
    // added. Channel 40 lies past the 32 characters of a row. Both must come out silver.
    QTest::newRow("no channel") << '1' << '1' << 0 << false;
    QTest::newRow("past the row") << '1' << '1' << 40 << false;
}

void TestOutputStrip::channelColours()
{
    QFETCH(char, maskChar);
    QFETCH(char, stepChar);
    QFETCH(int, channel);
    QFETCH(bool, lit);

    Pattern pattern;
    RowStore rows;
    rows.append(QByteArray(32, maskChar));
    rows.append(QByteArray(32, stepChar));
    rows.appendZeros();
    pattern.replaceRows(std::move(rows));
    const OutputFrame frame = frameOfRow(pattern, 1);
    QCOMPARE(stripChannelLit(frame, channel), lit);
    QCOMPARE(stripColour(frame, channel).rgb(), lit ? kStripRed : kStripSilver);
}

void TestOutputStrip::segmentRepaintLeavesEdges()
{
    // The tick's repaint draws no silver ground: pixel row 0 and column 0 keep
    // what the full repaint left there.
    Pattern pattern;
    RowStore rows;
    rows.append(QByteArray(32, '1'));
    rows.append(QByteArray(32, '1'));
    rows.appendZeros();
    pattern.replaceRows(std::move(rows));
    const OutputFrame frame = frameOfRow(pattern, 1);
    QImage image(100, kStripHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        OutputStrip(frame, [](int x) { return x / 17; }).paintSegments(painter, 100, kStripHeight);
    }
    QCOMPARE(image.pixel(0, 4), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(50, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(50, 4), kStripRed);
}

void TestOutputStrip::sameAsOneRectanglePerPixelColumn_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("step");

    // Channels 4, 9, 16 and 27 are 1 in the step but 0 in the mask, and channel 18 has step 5, so
    // lit runs of several lengths are broken by channels that are dark for different reasons.
    const QByteArray mixedMask("11101111011111101111111111011111");
    const QByteArray mixedStep("11011001111010111501110011100101");
    QTest::newRow("mixed, 506") << 506 << 0 << mixedMask << mixedStep;
    QTest::newRow("mixed, scrolled") << 506 << 5 << mixedMask << mixedStep;
    QTest::newRow("mixed, 600") << 600 << 0 << mixedMask << mixedStep;
    QTest::newRow("all lit, 544") << 544 << 0 << QByteArray(32, '1') << QByteArray(32, '1');
    // Width 1 has only the silver edge column, width 17 ends with the last pixel of channel 1, and
    // width 18 adds the first pixel of channel 2.
    QTest::newRow("width 1") << 1 << 0 << QByteArray(32, '1') << QByteArray(32, '1');
    QTest::newRow("width 17") << 17 << 0 << mixedMask << mixedStep;
    QTest::newRow("width 18") << 18 << 0 << mixedMask << mixedStep;
}

// The strip draws runs of one colour as one rectangle; the pixels must be
// those of one 17-pixel rectangle per pixel column, drawn left to right.
void TestOutputStrip::sameAsOneRectanglePerPixelColumn()
{
    QFETCH(int, width);
    QFETCH(int, leftCol);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, step);

    Pattern pattern;
    RowStore rows;
    rows.append(mask);
    rows.append(step);
    rows.appendZeros();
    pattern.replaceRows(std::move(rows));
    const OutputFrame frame = frameOfRow(pattern, 1);
    // The grid's mapping without a window, giving -1 once the 32 columns run out. With leftCol 5
    // that begins at x = 27 * 17 = 459, so the scrolled row also checks a silver end.
    auto columnAtX = [leftCol](int x) {
        const int col = leftCol + x / 17;
        return col < 32 ? col : -1;
    };

    QImage reference(width, kStripHeight, QImage::Format_RGB32);
    reference.fill(QColor(kStripSilver));
    {
        QPainter painter(&reference);
        // Each rectangle overwrites all but the first pixel of the one before it, so pixel x keeps
        // the colour asked for at x. Pixel 17 is covered by the rectangles from 1 to 17 and ends
        // up with channel 2.
        for (int x = 1; x <= width; ++x)
            painter.fillRect(x, 1, 17, kStripHeight - 1, stripColour(frame, columnAtX(x) + 1));
    }
    QImage image(width, kStripHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        OutputStrip(frame, columnAtX).paintFull(painter, width, kStripHeight);
    }
    QCOMPARE(image, reference);
}

QTEST_MAIN(TestOutputStrip)
#include "tst_output_strip.moc"
