// SPDX-License-Identifier: GPL-3.0-or-later
// The draw grid on its own: point-to-cell mapping, the key table, the mouse
// rules, auto-scroll, and painting only what is in view.
#include "draw_grid.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace rivelta;

namespace {

// The distance from the start of one cell to the start of the next, line included: in an
// unscrolled view column n begins at x = n * P.
constexpr int P = DrawGrid::kPitch;

// Cells are 16 pixels wide and high, so 8 pixels in is the middle. col and row are the grid's own
// numbers, and leftCol and topRow say how far it is scrolled: row 11 with top row 10 gives y = P +
// 8.
QPoint centre(int col, int row, int leftCol = 0, int topRow = 0)
{
    return {(col - leftCol) * P + 8, (row - topRow) * P + 8};
}

// A shown grid whose viewport holds exactly `cols` x `rows` whole cells.
struct Grid
{
    Grid(int rowCount, int cols = 10, int rows = 6)
    {
        grid.setRowCount(rowCount);
        grid.show();
        // What the frame and any scroll bars take is measured on the shown grid and added to the
        // new size, so that the viewport itself comes to cols * P by rows * P. The page sizes and
        // scroll limits the tests expect rest on this.
        const QSize chrome = grid.size() - grid.viewport()->size();
        grid.resize(chrome + QSize(cols * P, rows * P));
        QCoreApplication::processEvents();
    }
    QWidget *vp() { return grid.viewport(); }
    DrawGrid grid;
};

} // namespace

class TestDrawGrid : public QObject
{
    Q_OBJECT
private slots:
    void visibleCounts();
    void scrollRangeCountsRows();
    void mouseCoord_data();
    void mouseCoord();
    void keys_data();
    void keys();
    void ctrlUpDownScrollOnly();
    void tabIsNotTaken();
    void pressThenReleaseElsewhereSelectsTheSecond();
    void doubleClickSelectsOnce();
    void pressOutsideEveryCellDoesNothing();
    void rightAndMiddlePressesNeverMove_data();
    void rightAndMiddlePressesNeverMove();
    void autoScrollWhileDraggingPastAnEdge();
    void shrinkingPullsTheCurrentCellBackSilently();
    void leaveIsAnnounced_data();
    void leaveIsAnnounced();
    void paintsOnlyVisibleCells();
    void linesAndBackground();
};

void TestDrawGrid::visibleCounts()
{
    // The viewport starts at exactly six pitches. Ten more pixels leave the seventh row cut off,
    // and six more make 16, its full height without the line, which is enough for it to count.
    Grid g(100, 10, 6);
    QCOMPARE(g.grid.visibleColCount(), 10);
    QCOMPARE(g.grid.visibleRowCount(), 6);
    // A last row that shows only partly is not wholly visible.
    g.grid.resize(g.grid.size() + QSize(0, 10));
    QCOMPARE(g.grid.visibleRowCount(), 6);
    // One without its line below is.
    g.grid.resize(g.grid.size() + QSize(0, 6));
    QCOMPARE(g.grid.visibleRowCount(), 7);
}

// The scroll bars count whole rows and columns, not pixels, so even 9999999 rows stay well within
// an int. The last top row is the one that puts the final row at the bottom: 9999999 - 6 =
// 9999993.
void TestDrawGrid::scrollRangeCountsRows()
{
    Grid g(9999999, 10, 6);
    QCOMPARE(g.grid.verticalScrollBar()->maximum(), 9999999 - 6);
    // The grid always has 32 columns, so with ten in view the leftmost can be 22 at most.
    QCOMPARE(g.grid.horizontalScrollBar()->maximum(), 32 - 10);
    g.grid.setTopRow(9999999);
    QCOMPARE(g.grid.topRow(), 9999999 - 6);
}

// A position that misses the cells gives -1 for the axis that missed and keeps the other: below
// the last row the column is still told, and right of column 31 the row is.
void TestDrawGrid::mouseCoord_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("cell");

    QTest::newRow("origin") << 20 << 0 << 0 << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("inside a cell") << 20 << 0 << 0 << QPoint(3 * P + 5, 2 * P + 15) << QPoint(3, 2);
    // Pixels 0 to 15 are the cell and pixel 16 is its line, so a click on a line never falls
    // between two cells.
    QTest::newRow("the line belongs to the cell before it") << 20 << 0 << 0 << QPoint(16, 16) << QPoint(0, 0);
    // One pitch and one pixel in is the second cell each way, added to the scroll position: column
    // 5 + 1 = 6 and row 4 + 1 = 5.
    QTest::newRow("scrolled") << 20 << 5 << 4 << QPoint(P + 1, P + 1) << QPoint(6, 5);
    QTest::newRow("below the last row") << 3 << 0 << 0 << QPoint(5, 3 * P + 2) << QPoint(0, -1);
    QTest::newRow("header band right of column 31") << 3 << 0 << 0 << QPoint(32 * P + 3, 4) << QPoint(-1, 0);
    // The test's viewport is 12 columns wide, so the 22 asked for becomes 20. The point lies 12
    // columns further on, at column 32, one past the last.
    QTest::newRow("scrolled, right of column 31") << 3 << 22 << 0 << QPoint(12 * P + 3, 4) << QPoint(-1, 0);
    // The point lies right of the 12 visible columns, yet it still maps to a real column. A drag
    // past the edge can so reach cells that are out of view.
    QTest::newRow("columns beyond the visible edge") << 3 << 0 << 0 << QPoint(14 * P + 3, 4) << QPoint(14, 0);
    QTest::newRow("left of the view") << 20 << 0 << 0 << QPoint(-1, -1) << QPoint(-1, -1);
}

void TestDrawGrid::mouseCoord()
{
    QFETCH(int, rowCount);
    QFETCH(int, leftCol);
    QFETCH(int, topRow);
    QFETCH(QPoint, pos);
    QFETCH(QPoint, cell);
    Grid g(rowCount, 12, 6);
    g.grid.setLeftCol(leftCol);
    g.grid.setTopRow(topRow);
    QCOMPARE(g.grid.leftCol(), std::min(leftCol, 32 - 12));
    QCOMPARE(g.grid.mouseCoord(pos), cell);
}

// Each row gives a starting cell and top row, a key, and the cell and top row expected after it.
// The view is six rows high, so with top row t it shows rows t to t + 5.
void TestDrawGrid::keys_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("topAfter");
    // Viewport: 10 whole columns, 6 whole rows; a page is 5 rows or 9 columns.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Down") << 50 << QPoint(0, 0) << 0 << int(Qt::Key_Down) << none << QPoint(0, 1) << 0;
    // Row 5 is the last in view, and the view moves by just the one row needed to show row 6.
    QTest::newRow("Down scrolls the row into view")
        << 50 << QPoint(0, 5) << 0 << int(Qt::Key_Down) << none << QPoint(0, 6) << 1;
    QTest::newRow("Shift+Right is Right")
        << 50 << QPoint(0, 0) << 0 << int(Qt::Key_Right) << shift << QPoint(1, 0) << 0;
    QTest::newRow("Up at row 0") << 50 << QPoint(4, 0) << 0 << int(Qt::Key_Up) << none << QPoint(4, 0) << 0;
    QTest::newRow("Down at the last row") << 3 << QPoint(4, 2) << 0 << int(Qt::Key_Down) << none << QPoint(4, 2) << 0;
    QTest::newRow("Left at column 0") << 50 << QPoint(0, 3) << 0 << int(Qt::Key_Left) << none << QPoint(0, 3) << 0;
    QTest::newRow("Right") << 50 << QPoint(0, 3) << 0 << int(Qt::Key_Right) << none << QPoint(1, 3) << 0;
    QTest::newRow("Right at column 31") << 50 << QPoint(31, 3) << 0 << int(Qt::Key_Right) << none << QPoint(31, 3) << 0;
    // The view moves by the page as well as the cell: from row 1 to 6 and from top 0 to 5,
    // although a top of 1 would have been enough to show row 6.
    QTest::newRow("PageDown") << 50 << QPoint(2, 1) << 0 << int(Qt::Key_PageDown) << none << QPoint(2, 6) << 5;
    // Row 6 + 5 is past the end, so the cell stops at row 7. The top is already at its limit of 8
    // - 6 = 2.
    QTest::newRow("PageDown near the end")
        << 8 << QPoint(2, 6) << 2 << int(Qt::Key_PageDown) << none << QPoint(2, 7) << 2;
    QTest::newRow("PageUp") << 50 << QPoint(2, 20) << 17 << int(Qt::Key_PageUp) << none << QPoint(2, 15) << 12;
    QTest::newRow("PageUp near the top") << 50 << QPoint(2, 3) << 1 << int(Qt::Key_PageUp) << none << QPoint(2, 0) << 0;
    QTest::newRow("Home") << 50 << QPoint(7, 4) << 0 << int(Qt::Key_Home) << none << QPoint(0, 4) << 0;
    QTest::newRow("End") << 50 << QPoint(7, 4) << 0 << int(Qt::Key_End) << none << QPoint(31, 4) << 0;
    QTest::newRow("Ctrl+Home") << 50 << QPoint(7, 30) << 28 << int(Qt::Key_Home) << ctrl << QPoint(0, 0) << 0;
    // The last row is 49, and the furthest top is 50 - 6 = 44.
    QTest::newRow("Ctrl+End") << 50 << QPoint(7, 4) << 0 << int(Qt::Key_End) << ctrl << QPoint(31, 49) << 44;
    // With Ctrl the page keys go to the first or last row in view, here 10 or 10 + 6 - 1 = 15, and
    // do not scroll.
    QTest::newRow("Ctrl+PageUp") << 50 << QPoint(7, 14) << 10 << int(Qt::Key_PageUp) << ctrl << QPoint(7, 10) << 10;
    QTest::newRow("Ctrl+PageDown") << 50 << QPoint(7, 11) << 10 << int(Qt::Key_PageDown) << ctrl << QPoint(7, 15) << 10;
    QTest::newRow("Ctrl+PageDown at the last visible row")
        << 50 << QPoint(7, 15) << 10 << int(Qt::Key_PageDown) << ctrl << QPoint(7, 15) << 10;
    // With Ctrl the sideways arrows move by a page of nine columns, 1 + 9 = 10, and stop at the
    // first column.
    QTest::newRow("Ctrl+Right") << 50 << QPoint(1, 2) << 0 << int(Qt::Key_Right) << ctrl << QPoint(10, 2) << 0;
    QTest::newRow("Ctrl+Left") << 50 << QPoint(20, 2) << 0 << int(Qt::Key_Left) << ctrl << QPoint(11, 2) << 0;
    QTest::newRow("Ctrl+Left clamps") << 50 << QPoint(3, 2) << 0 << int(Qt::Key_Left) << ctrl << QPoint(0, 2) << 0;
}

void TestDrawGrid::keys()
{
    QFETCH(int, rowCount);
    QFETCH(QPoint, from);
    QFETCH(int, topRow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, to);
    QFETCH(int, topAfter);
    Grid g(rowCount, 10, 6);
    g.grid.setCurrentCell(from.x(), from.y());
    // The top row is set after the cell so that it has the last word if placing the cell scrolls.
    // The two checks below make sure of the starting state before the key is sent.
    g.grid.setTopRow(topRow);
    QCOMPARE(g.grid.currentCell(), from);
    QCOMPARE(g.grid.topRow(), topRow);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);

    QTest::keyClick(&g.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(g.grid.currentCell(), to);
    // A key that leaves the cell where it was, as at an edge, must not announce a click.
    QCOMPARE(clicked.count(), to == from ? 0 : 1);
    QCOMPARE(g.grid.topRow(), topAfter);
    // The new current cell is in view.
    QVERIFY(g.grid.currentRow() >= g.grid.topRow());
    QVERIFY(g.grid.currentRow() < g.grid.topRow() + g.grid.visibleRowCount());
    // The table holds no left column, so this is what checks sideways scrolling, as when End goes
    // to column 31 in a view of ten.
    QVERIFY(g.grid.currentCol() >= g.grid.leftCol());
    QVERIFY(g.grid.currentCol() < g.grid.leftCol() + g.grid.visibleColCount());
}

// The top goes from 5 to 6, back to 5 and on to 4. Row 8 stays in view throughout, so nothing
// calls for the current cell to move.
void TestDrawGrid::ctrlUpDownScrollOnly()
{
    Grid g(50, 10, 6);
    g.grid.setCurrentCell(3, 8);
    g.grid.setTopRow(5);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(g.grid.topRow(), 6);
    QTest::keyClick(&g.grid, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&g.grid, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(g.grid.topRow(), 4);
    QCOMPARE(g.grid.currentCell(), QPoint(3, 8));
    QCOMPARE(clicked.count(), 0);
}

void TestDrawGrid::tabIsNotTaken()
{
    QWidget window;
    auto *grid = new DrawGrid(&window);
    auto *next = new QWidget(&window);
    next->setFocusPolicy(Qt::StrongFocus);
    window.show();
    // A widget has the keyboard focus only in an active window, so without this wait the check on
    // hasFocus() could fail for reasons outside the grid.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    QSignalSpy clicked(grid, &DrawGrid::clicked);
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(grid->currentCell(), QPoint(0, 0));
}

// Press and drag move the current cell without a click; only the release announces one, for the
// cell where the drag ended.
void TestDrawGrid::pressThenReleaseElsewhereSelectsTheSecond()
{
    Grid g(10, 12, 8);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    QList<QPoint> atClick;
    // Notes the current cell at the moment of each signal. The single entry (8, 4) shows both that
    // there was one click and that the cell had already moved when it came.
    connect(&g.grid, &DrawGrid::clicked, this, [&] { atClick << g.grid.currentCell(); });

    QTest::mousePress(g.vp(), Qt::LeftButton, {}, centre(2, 2));
    QCOMPARE(g.grid.currentCell(), QPoint(2, 2));
    QCOMPARE(clicked.count(), 0);
    QTest::mouseMove(g.vp(), centre(5, 3));
    QTest::mouseMove(g.vp(), centre(8, 4));
    QCOMPARE(g.grid.currentCell(), QPoint(8, 4));
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, centre(8, 4));
    QCOMPARE(atClick, (QList<QPoint>{QPoint(8, 4)}));
    QVERIFY(g.grid.hasFocus());
}

void TestDrawGrid::doubleClickSelectsOnce()
{
    Grid g(10, 12, 8);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    // What the platform delivers: press, release, double click, release.
    QTest::mouseClick(g.vp(), Qt::LeftButton, {}, centre(4, 3));
    QTest::mouseDClick(g.vp(), Qt::LeftButton, {}, centre(4, 3));
    QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, centre(4, 3));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(g.grid.currentCell(), QPoint(4, 3));
}

void TestDrawGrid::pressOutsideEveryCellDoesNothing()
{
    Grid g(3, 12, 8);
    g.grid.setCurrentCell(1, 1);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    QSignalSpy down(&g.grid, &DrawGrid::mouseDown);
    // Row 5 of a grid with three rows: inside the viewport, which has room for eight, but below
    // the last cell.
    const QPoint below(2 * P, 5 * P);
    QTest::mouseClick(g.vp(), Qt::LeftButton, {}, below);
    QCOMPARE(g.grid.currentCell(), QPoint(1, 1));
    QCOMPARE(clicked.count(), 0);
    // The press is still reported through mouseDown, so a listener hears of presses outside the
    // cells too.
    QCOMPARE(down.count(), 1);
}

void TestDrawGrid::rightAndMiddlePressesNeverMove_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestDrawGrid::rightAndMiddlePressesNeverMove()
{
    QFETCH(int, button);
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    Grid g(10, 12, 8);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    QSignalSpy down(&g.grid, &DrawGrid::mouseDown);
    QTest::mouseClick(g.vp(), Qt::MouseButton(button), {}, centre(6, 5));
    QCOMPARE(g.grid.currentCell(), QPoint(0, 0));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.first().at(0).value<Qt::MouseButton>(), Qt::MouseButton(button));
    // The position is passed on in the viewport's coordinates, the same ones mouseCoord() takes.
    QCOMPARE(down.first().at(1).toPoint(), centre(6, 5));
    // These buttons leave the cell alone but do give the grid the keyboard focus.
    QCOMPARE(QApplication::focusWidget(), &g.grid);
}

void TestDrawGrid::autoScrollWhileDraggingPastAnEdge()
{
    Grid g(40, 12, 6);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    QTest::mousePress(g.vp(), Qt::LeftButton, {}, centre(2, 4));
    // Still pressed and 20 pixels below the viewport: from here the grid scrolls by itself, with
    // no further mouse events.
    QTest::mouseMove(g.vp(), QPoint(centre(2, 4).x(), g.vp()->height() + 20));
    QVERIFY(g.grid.autoScrolling());
    // Scrolling goes on only while events are handled, so the test polls until the top has moved
    // by at least three rows. The number reached depends on timing, so later checks work from the
    // actual top row.
    QTRY_VERIFY(g.grid.topRow() >= 3);
    // While the pointer is held below, the current cell stays on the last wholly visible row and
    // keeps the column of the pointer.
    QCOMPARE(g.grid.currentRow(), g.grid.topRow() + g.grid.visibleRowCount() - 1);
    QCOMPARE(g.grid.currentCol(), 2);
    // Back inside: the scrolling stops and the cell follows the pointer again.
    QTest::mouseMove(g.vp(), centre(3, g.grid.topRow() + 1, 0, g.grid.topRow()));
    QVERIFY(!g.grid.autoScrolling());
    // Read only once the scrolling has stopped, so the positions worked out from it still hold for
    // the release and the next press.
    const int top = g.grid.topRow();
    QCOMPARE(g.grid.currentCell(), QPoint(3, top + 1));
    QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, centre(3, top + 1, 0, top));
    QCOMPARE(clicked.count(), 1);
    // Up to the first row.
    QTest::mousePress(g.vp(), Qt::LeftButton, {}, centre(3, top + 1, 0, top));
    QTest::mouseMove(g.vp(), QPoint(20, -30));
    QTRY_COMPARE(g.grid.topRow(), 0);
    QTRY_COMPARE(g.grid.currentRow(), 0);
    // A release outside the viewport still ends the drag: the scrolling stops and the second click
    // is announced.
    QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, QPoint(20, -30));
    QVERIFY(!g.grid.autoScrolling());
    QCOMPARE(clicked.count(), 2);
}

// Row 25 no longer exists, so the cell moves to the new last row, 1, and keeps its column. Both
// rows fit in the view, so the top returns to 0. No click is announced, since the user chose
// nothing.
void TestDrawGrid::shrinkingPullsTheCurrentCellBackSilently()
{
    Grid g(30, 12, 6);
    g.grid.setCurrentCell(5, 25);
    QSignalSpy clicked(&g.grid, &DrawGrid::clicked);
    g.grid.setRowCount(2);
    QCOMPARE(g.grid.currentCell(), QPoint(5, 1));
    QCOMPARE(g.grid.topRow(), 0);
    QCOMPARE(clicked.count(), 0);
}

// Leaving the viewport for the grid's own scroll bars is no leave of the grid.
void TestDrawGrid::leaveIsAnnounced_data()
{
    QTest::addColumn<bool>("fromGrid");
    QTest::addColumn<int>("announced");
    QTest::newRow("the grid") << true << 1;
    QTest::newRow("only the viewport, onto a scroll bar") << false << 0;
}

void TestDrawGrid::leaveIsAnnounced()
{
    QFETCH(bool, fromGrid);
    QFETCH(int, announced);
    Grid g(10);
    QSignalSpy left(&g.grid, &DrawGrid::mouseLeft);
    QEvent leave(QEvent::Leave);
    // The event is sent straight to one widget, so the result does not depend on where the real
    // pointer is.
    QCoreApplication::sendEvent(fromGrid ? static_cast<QWidget *>(&g.grid) : g.vp(), &leave);
    QCOMPARE(left.count(), announced);
}

// Painting must cost the same however many rows there are: a full repaint in the middle of 9999999
// rows asks for the 60 cells in view and no others.
void TestDrawGrid::paintsOnlyVisibleCells()
{
    Grid g(9999999, 10, 6);
    g.grid.setTopRow(5000000);
    int calls = 0;
    int minRow = INT_MAX;
    int maxRow = -1;
    g.grid.setDrawCell([&](QPainter &, int, int row, const QRect &) {
        ++calls;
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
    });
    QImage image(g.vp()->size(), QImage::Format_RGB32);
    g.vp()->render(&image);
    QCOMPARE(calls, 10 * 6);
    QCOMPARE(minRow, 5000000);
    // The last of the six visible rows, 5000000 + 6 - 1.
    QCOMPARE(maxRow, 5000005);
}

void TestDrawGrid::linesAndBackground()
{
    Grid g(2, 12, 6);
    // Two rows in a view with room for six, which leaves empty space below the last row to check.
    QList<QRect> rects;
    // The callback paints nothing, so the pixels read below are those the grid draws itself: its
    // lines and its background.
    g.grid.setDrawCell([&](QPainter &, int col, int row, const QRect &r) {
        if (col == 1 && row == 1)
            rects << r;
    });
    QImage image(g.vp()->size(), QImage::Format_RGB32);
    g.vp()->render(&image);
    const QRgb silver = qRgb(192, 192, 192);
    const QRgb white = qRgb(255, 255, 255);
    // The rectangle handed to the callback is the cell without its line, so a cell that fills it
    // leaves the lines intact.
    QCOMPARE(rects, (QList<QRect>{QRect(P, P, 16, 16)}));
    QCOMPARE(image.pixel(16, 5), silver);       // vertical line after column 0
    QCOMPARE(image.pixel(5, 16), silver);       // horizontal line below row 0
    QCOMPARE(image.pixel(5, 5), white);         // a cell the callback left alone
    QCOMPARE(image.pixel(5, 2 * P + 5), white); // below the last row
    QCOMPARE(image.pixel(5, 2 * P + 2), white);
}

QTEST_MAIN(TestDrawGrid)
#include "tst_draw_grid.moc"
