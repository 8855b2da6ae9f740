// SPDX-License-Identifier: GPL-3.0-or-later
// What the grid shows beyond the cells: the focus frame on the current cell
// while the grid has the focus, the row playing marked once a display frame,
// and the ruler of row numbers with the loop's rows, beside a grid whose cells
// and clicks stay where they were.
#include "main_window_fixture.h"

#include "row_ruler.h"
#include "show_engine.h"
#include "track_bar.h"

#include <QImage>

using namespace rivelta;

namespace {

// A pixel of the grid's viewport as painted now.
QRgb gridPixel(DrawGrid *grid, QPoint at)
{
    return grid->viewport()->grab().toImage().pixel(at);
}

// The top left pixel of a cell: the frame's, or the cell's own margin.
bool framed(DrawGrid *grid, int col, int row)
{
    return gridPixel(grid, grid->cellRect(col, row).topLeft()) == DrawGrid::focusFrameColour().rgb();
}

RowStore steps(int n)
{
    RowStore rows;
    rows.append(QByteArray(kChannels, '1'));
    for (int r = 1; r < n; ++r)
        rows.append(QByteArray(kChannels, '0'));
    return rows;
}

} // namespace

class TestGridCues : public QObject
{
    Q_OBJECT
private slots:
    void focusFrameFollowsCurrentCell();
    void playRowFollowsTicksAtFrameRate();
    void rulerNumbersRowsAndMarksTheLoop_data();
    void rulerNumbersRowsAndMarksTheLoop();
    void clicksMapAsBefore();
};

void TestGridCues::focusFrameFollowsCurrentCell()
{
    MainWindowFixture f;
    DrawGrid *grid = f.grid();
    f.growTo(5);
    QVERIFY(grid->hasFocus());
    QVERIFY(framed(grid, 0, 0));

    grid->setCurrentCell(2, 1);
    QVERIFY(framed(grid, 2, 1));
    QVERIFY(!framed(grid, 0, 0));

    QTest::keyClick(grid, Qt::Key_Down); // draws in (2, 2), and the frame is there
    QVERIFY(framed(grid, 2, 2));
    QVERIFY(!framed(grid, 2, 1));
    QCOMPARE(f.pattern().charAt(2, 3), '1');

    seam(*f.form).speedTrack()->setFocus();
    QTRY_VERIFY(!grid->hasFocus());
    QVERIFY(!framed(grid, 2, 2)); // no frame without the focus
}

void TestGridCues::playRowFollowsTicksAtFrameRate()
{
    MainWindowFixture f;
    MainWindow &form = *f.form;
    DrawGrid *grid = f.grid();
    seam(form).pattern().replaceRows(steps(6));
    seam(form).pattern().setStopRow(3);
    seam(form).engine().setInterval(std::chrono::hours(1)); // the ticks come by hand
    seam(form).action("playAction")->trigger();

    for (int expected : {2, 3, 1, 2}) {
        const int before = grid->markedRow();
        seam(form).tick();
        QCOMPARE(seam(form).engine().transport().playPosition(), expected);
        QCOMPARE(grid->markedRow(), before); // not inside the tick
        QTRY_COMPARE(grid->markedRow(), expected);
        const QPoint margin = grid->cellRect(4, expected).topLeft() + QPoint(1, 1);
        QCOMPARE(gridPixel(grid, margin), DrawGrid::markedRowColour().rgb());
        const int other = expected == 1 ? 2 : 1;
        QVERIFY(gridPixel(grid, grid->cellRect(4, other).topLeft() + QPoint(1, 1))
                != DrawGrid::markedRowColour().rgb());
    }

    seam(form).action("stopAction")->trigger();
    QCOMPARE(grid->markedRow(), -1);
    QVERIFY(gridPixel(grid, grid->cellRect(4, 2).topLeft() + QPoint(1, 1)) != DrawGrid::markedRowColour().rgb());
}

void TestGridCues::rulerNumbersRowsAndMarksTheLoop_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::newRow("rows 2 to 4") << 2 << 4;
    QTest::newRow("one row") << 3 << 3;
    QTest::newRow("start after stop: no row") << 4 << 2;
}

void TestGridCues::rulerNumbersRowsAndMarksTheLoop()
{
    QFETCH(int, start);
    QFETCH(int, stop);
    MainWindowFixture f;
    MainWindow &form = *f.form;
    seam(form).pattern().replaceRows(steps(7));
    seam(form).pattern().setStartRow(start);
    seam(form).pattern().setStopRow(stop);
    RowRuler *ruler = seam(form).part<RowRuler>("rowRuler");
    QVERIFY(ruler->geometry().right() < f.grid()->geometry().left());

    const QImage image = ruler->grab().toImage();
    const int top = f.viewport()->mapTo(&form, QPoint()).y() - ruler->mapTo(&form, QPoint()).y();
    for (int row = 1; row <= 5; ++row) {
        const int y = top + row * DrawGrid::kPitch + 1;
        const bool inLoop = row >= start && row <= stop;
        QCOMPARE(image.pixel(1, y) == RowRuler::loopColour().rgb(), inLoop);
        // The number is drawn: some pixel of the band is dark.
        bool ink = false;
        for (int x = 0; x < image.width() - 3 && !ink; ++x)
            for (int dy = 0; dy < DrawGrid::kCellSize && !ink; ++dy)
                ink = qGray(image.pixel(x, y - 1 + dy)) < 100;
        QVERIFY2(ink, qPrintable(QString::number(row)));
    }
}

// The ruler stands beside the grid: a cell's place in the grid's own view and
// the cell a click reaches are what they were without it.
void TestGridCues::clicksMapAsBefore()
{
    MainWindowFixture f;
    f.growTo(4);
    QCOMPARE(f.grid()->cellRect(3, 2), QRect(3 * 17, 2 * 17, 16, 16));
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, QPoint(3 * 17 + 8, 2 * 17 + 8));
    QCOMPARE(f.grid()->currentCell(), QPoint(3, 2));
    QCOMPARE(f.pattern().charAt(2, 4), '1');
}

QTEST_MAIN(TestGridCues)
#include "tst_grid_cues.moc"
