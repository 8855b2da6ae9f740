// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the pattern through the window's grid with real mouse and key
// events: selection, the append scroll, the pop-up menus, cell drawing and the
// cell readout.
#include "main_window_fixture.h"
#include "spin_edit.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>

using namespace rivelta;

namespace {

// Colours expected in the rendered grid: white for margins and squares that are off, silver for
// outlines, the header and disabled squares that are on, blue for enabled squares that are on.
// qRgb sets full alpha, as pixel() reports for an RGB32 image, so the values compare directly.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kBlue = qRgb(43, 116, 253);

// Draws the viewport at its own size, so viewport coordinates are also image coordinates. The
// black fill marks any spot the grid leaves unpainted: black is none of the three colours above,
// so such a spot cannot pass for a drawn one.
QImage renderGrid(const MainWindowFixture &f)
{
    QImage image(f.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    f.viewport()->render(&image);
    return image;
}

// The colour inside the square of cell (col, row).
QRgb squareFill(const MainWindowFixture &f, const QImage &image, int col, int row)
{
    // The fixture's cell position serves both for clicking and for sampling. It must lie inside
    // the image, so the cell has to be in view.
    return image.pixel(f.cell(col, row));
}

// Sends a move with no button held straight to the viewport. The event is handled before the call
// returns, and the real pointer's position plays no part.
void moveOver(QWidget *viewport, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

// The pop-ups stay open after the click that raised them, and an open one would take the next
// mouse press. Tests therefore close both before they go on; hiding a menu that is not shown does
// no harm.
void closePopups(MainWindow &m)
{
    seam(m).part<QMenu>("channelMenu")->hide();
    seam(m).part<QMenu>("rowMenu")->hide();
}

} // namespace

// Sends mouse and key events to the grid of a fresh window and checks what reaches the pattern,
// the selection, the menus and the picture. Selecting a step cell toggles that channel in that
// row, and selecting one in the trailing row also appends a new row. Row 0 is the channel mask:
// selecting there toggles nothing. Cells are given as zero-based column and row, channels count
// from 1, so column 5 is channel 6. Many tests first grow the pattern to n rows, which makes row n
// - 1 the trailing one.
class TestMainWindowGrid : public QObject
{
    Q_OBJECT
private slots:
    void downFromANewWindow();
    void clickChannel6OfRow1();
    void pressOnOneCellReleaseOnAnother();
    void doubleClickTogglesOnce();
    void keyTableThroughTheWindow_data();
    void keyTableThroughTheWindow();
    void appendScrollsTheNewTrailingRowIntoView();
    void appendWithEveryRowInViewKeepsTheView();
    void rightClick_data();
    void rightClick();
    void channelMenuConcernsTheClickedHeader();
    void setAsStartAndStop();
    void drawing();
    void disablingAChannelTurnsItsSquaresSilver();
    void otherCharactersDrawAsOff();
    void readout_data();
    void readout();
    void readoutClearsWhenThePointerLeaves();
    void headerScrollsOutOfView();
};

void TestMainWindowGrid::downFromANewWindow()
{
    MainWindowFixture f;
    // A new window has its current cell in the mask row. Down therefore enters row 1, the trailing
    // row, which switches channel 1 on and makes three rows out of two.
    QTest::keyClick(f.grid(), Qt::Key_Down);
    QCOMPARE(f.grid()->currentCell(), QPoint(0, 1));
    QCOMPARE(f.pattern().row(1), QByteArray("1") + QByteArray(31, '0'));
    QCOMPARE(f.pattern().rowCount(), 3);
    QCOMPARE(f.grid()->rowCount(), 3);
    // Right three times: channels 2, 3 and 4 of row 1, nothing appended.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.grid(), Qt::Key_Right);
    // Row 1 is no longer the trailing row after the first key, so the moves to columns 1, 2 and 3
    // toggle without appending.
    QCOMPARE(f.pattern().row(1), QByteArray("1111") + QByteArray(28, '0'));
    QCOMPARE(f.pattern().rowCount(), 3);
}

void TestMainWindowGrid::clickChannel6OfRow1()
{
    MainWindowFixture f;
    f.click(5, 1);
    // A row is 32 characters, one per channel: five zeros, the 1 for channel 6 and 26 zeros.
    QCOMPARE(f.pattern().row(1), QByteArray(5, '0') + '1' + QByteArray(26, '0'));
    QCOMPARE(f.pattern().rowCount(), 3);
    QCOMPARE(f.pattern().row(2), QByteArray(32, '0'));
    // The stop row is the last row before the trailing one: with three rows, 3 - 2 = 1.
    QCOMPARE(f.pattern().stopRow(), 1);
    QVERIFY(f.pattern().modified());
    const QImage image = renderGrid(f);
    QCOMPARE(squareFill(f, image, 5, 1), kBlue);
    QCOMPARE(squareFill(f, image, 5, 2), kWhite);
    moveOver(f.viewport(), f.cell(5, 1));
    QCOMPARE(f.readout(), QString("6, 1"));
}

// Only the cell under the release counts. The cell pressed and the cells passed on the way stay as
// they were, and nothing is appended, since row 4 is not the trailing row of six. charAt takes the
// row first and then the channel, so cell (8, 4) is read as charAt(4, 9).
void TestMainWindowGrid::pressOnOneCellReleaseOnAnother()
{
    MainWindowFixture f;
    f.growTo(6);
    const QByteArray row2 = f.pattern().row(2);
    QTest::mousePress(f.viewport(), Qt::LeftButton, {}, f.cell(2, 2));
    QTest::mouseMove(f.viewport(), f.cell(5, 3));
    QTest::mouseMove(f.viewport(), f.cell(8, 4));
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, f.cell(8, 4));
    QCOMPARE(f.pattern().row(2), row2);
    QCOMPARE(f.pattern().charAt(3, 6), '0');
    QCOMPARE(f.pattern().charAt(4, 9), '1');
    QCOMPARE(f.pattern().rowCount(), 6);
}

void TestMainWindowGrid::doubleClickTogglesOnce()
{
    MainWindowFixture f;
    f.growTo(4);
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.cell(4, 1));
    // The double click's second press must not select again: a second toggle would bring channel 5
    // back to 0.
    QTest::mouseDClick(f.viewport(), Qt::LeftButton, {}, f.cell(4, 1));
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, f.cell(4, 1));
    QCOMPARE(f.pattern().charAt(1, 5), '1');
    QCOMPARE(squareFill(f, renderGrid(f), 4, 1), kBlue);
}

// Each row gives the starting cell, the key and the cell expected to be selected, in a pattern of
// five rows whose trailing row is 4. Modifiers travel as int and are converted back in the test.
void TestMainWindowGrid::keyTableThroughTheWindow_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("selected"); // (-1, -1): nothing selected
    QTest::newRow("Down") << QPoint(3, 1) << int(Qt::Key_Down) << 0 << QPoint(3, 2);
    QTest::newRow("Up to the mask row toggles nothing") << QPoint(3, 1) << int(Qt::Key_Up) << 0 << QPoint(3, 0);
    QTest::newRow("End") << QPoint(3, 2) << int(Qt::Key_End) << 0 << QPoint(31, 2);
    QTest::newRow("Home at column 0 selects nothing") << QPoint(0, 2) << int(Qt::Key_Home) << 0 << QPoint(-1, -1);
    QTest::newRow("Ctrl+Home") << QPoint(3, 2) << int(Qt::Key_Home) << int(Qt::ControlModifier) << QPoint(0, 0);
    QTest::newRow("Ctrl+End appends") << QPoint(3, 2) << int(Qt::Key_End) << int(Qt::ControlModifier) << QPoint(31, 4);
    QTest::newRow("Ctrl+Down selects nothing")
        << QPoint(3, 2) << int(Qt::Key_Down) << int(Qt::ControlModifier) << QPoint(-1, -1);
}

void TestMainWindowGrid::keyTableThroughTheWindow()
{
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, selected);
    MainWindowFixture f;
    f.growTo(5);
    f.grid()->setCurrentCell(from.x(), from.y());
    QList<QByteArray> before;
    // The rows are saved after the starting cell is set, so the comparison measures the key alone.
    for (int r = 0; r < 5; ++r)
        before << f.pattern().row(r);

    QTest::keyClick(f.grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QList<QByteArray> expected = before;
    int rows = 5;
    // Works out the expected pattern from the selected cell: a step cell flips its own character,
    // the mask row and (-1, -1) change nothing, and row 4 also brings a sixth row. For Down from
    // (3, 1), only character 3 of row 2 flips. Where nothing is selected, the test relies on the
    // pattern staying the same.
    if (selected.y() >= 1) {
        QByteArray &row = expected[selected.y()];
        row[selected.x()] = row[selected.x()] == '0' ? '1' : '0';
        if (selected.y() == 4)
            rows = 6;
    }
    if (selected != QPoint(-1, -1))
        QCOMPARE(f.grid()->currentCell(), selected);
    QCOMPARE(f.pattern().rowCount(), rows);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(f.pattern().row(r), expected[r]);
}

// Every Down lands on the trailing row and appends another, so visible + 4 presses turn 2 rows
// into visible + 6. With 10 rows in view that makes 16 rows, a top row of 6 and a stop row of 14.
// The current cell ends one above the trailing row, so the view has to scroll one row further than
// the selection needs.
void TestMainWindowGrid::appendScrollsTheNewTrailingRowIntoView()
{
    MainWindowFixture f;
    const int visible = f.grid()->visibleRowCount();
    QVERIFY(visible >= 5);
    // Hold Down: every row passed toggles, the trailing row keeps appending.
    for (int i = 0; i < visible + 4; ++i)
        QTest::keyClick(f.grid(), Qt::Key_Down);
    const int n = f.pattern().rowCount();
    QCOMPARE(n, visible + 6);
    QCOMPARE(f.grid()->rowCount(), n);
    QCOMPARE(f.grid()->topRow() + visible - 1, n - 1); // the trailing row is the last wholly visible one
    QCOMPARE(f.pattern().stopRow(), n - 2);
    for (int r = 1; r < n - 1; ++r)
        QCOMPARE(f.pattern().charAt(r, 1), '1');
    QCOMPARE(f.pattern().charAt(n - 1, 1), '0');
}

// Each click hits the current trailing row, first 1 and then 2, so the rows grow from 2 to 4. They
// still fit, and the header must stay at the top.
void TestMainWindowGrid::appendWithEveryRowInViewKeepsTheView()
{
    MainWindowFixture f;
    f.click(0, 1);
    f.click(0, 2);
    QCOMPARE(f.pattern().rowCount(), 4);
    QCOMPARE(f.grid()->topRow(), 0);
}

// The pattern has six rows here, 0 to 5. A click beside the columns still belongs to the row at
// that height, except in the header band, where no menu opens. Below the last row nothing opens
// either and the remembered row is -1. The start and stop items are enabled only for step rows,
// not for the trailing one.
void TestMainWindowGrid::rightClick_data()
{
    QTest::addColumn<QPoint>("at"); // cell, or (-2, r): right of the last column
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("itemsEnabled");
    QTest::addColumn<int>("remembered");
    QTest::newRow("step row") << QPoint(4, 3) << "rowMenu" << true << 3;
    QTest::newRow("trailing row") << QPoint(4, 5) << "rowMenu" << false << 5;
    QTest::newRow("header") << QPoint(4, 0) << "channelMenu" << false << 0;
    QTest::newRow("right of the last column, step row 4") << QPoint(-2, 4) << "rowMenu" << true << 4;
    QTest::newRow("header band right of the last column") << QPoint(-2, 0) << "" << false << 0;
    QTest::newRow("below the last row") << QPoint(4, 7) << "" << false << -1;
}

void TestMainWindowGrid::rightClick()
{
    QFETCH(QPoint, at);
    QFETCH(QString, menu);
    QFETCH(bool, itemsEnabled);
    QFETCH(int, remembered);
    MainWindowFixture f;
    f.form->resize(900, 400); // room right of column 31
    f.growTo(6);
    f.grid()->setCurrentCell(2, 2);
    // Growing the pattern may have set the flag. It is cleared so that the check below sees only
    // what the right click does.
    f.pattern().setModified(false);
    const QPoint pos =
        at.x() == -2 ? QPoint(32 * DrawGrid::kPitch + 20, f.cell(0, at.y()).y()) : f.cell(at.x(), at.y());
    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, pos);

    QCOMPARE(seam(*f.form).part<QMenu>("rowMenu")->isVisible(), menu == "rowMenu");
    QCOMPARE(seam(*f.form).part<QMenu>("channelMenu")->isVisible(), menu == "channelMenu");
    QCOMPARE(seam(*f.form).action("setStartAction")->isEnabled(), itemsEnabled);
    QCOMPARE(seam(*f.form).action("setStopAction")->isEnabled(), itemsEnabled);
    QCOMPARE(seam(*f.form).rememberedRow(), remembered);
    QCOMPARE(f.grid()->currentCell(), QPoint(2, 2));         // the right button never selects
    QCOMPARE(f.pattern().modified(), menu == "channelMenu"); // opening the channel menu sets it
    QVERIFY(f.grid()->hasFocus());
    closePopups(*f.form);
}

// The current cell is in column 2, channel 3, while the click is on channel 12. The command must
// follow the remembered channel, so 12 is switched on again and 3 is not touched.
void TestMainWindowGrid::channelMenuConcernsTheClickedHeader()
{
    MainWindowFixture f;
    f.growTo(3);
    f.pattern().toggleChannel(12); // disable 12
    f.grid()->setCurrentCell(2, 1);
    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, f.cell(11, 0));
    QVERIFY(seam(*f.form).part<QMenu>("channelMenu")->isVisible());
    QCOMPARE(seam(*f.form).rememberedChannel(), 12);
    QVERIFY(!seam(*f.form).action("channelEnabledAction")->isChecked());
    seam(*f.form).action("channelEnabledAction")->trigger();
    closePopups(*f.form);
    QVERIFY(f.pattern().channelEnabled(12));
    QVERIFY(f.pattern().channelEnabled(3));
    // Closing without a choice leaves the modified flag set.
    f.pattern().setModified(false);
    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, f.cell(2, 0));
    QVERIFY(seam(*f.form).action("channelEnabledAction")->isChecked());
    closePopups(*f.form);
    QVERIFY(f.pattern().modified());
    QVERIFY(f.pattern().channelEnabled(3));
}

// Setting the stop row from the menu does not pin it, unlike typing it into the spin. Selecting
// the trailing row 7 afterwards appends a ninth row and moves the stop row on from 5 to 7.
void TestMainWindowGrid::setAsStartAndStop()
{
    MainWindowFixture f;
    f.form->resize(900, 400);
    f.growTo(8);
    const int stopBefore = f.pattern().stopRow();
    QCOMPARE(stopBefore, 6);
    // 32 columns end at 32 times the pitch, so this point lies 20 pixels to the right of them, at
    // the height of row 4.
    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, QPoint(32 * DrawGrid::kPitch + 20, f.cell(0, 4).y()));
    seam(*f.form).action("setStartAction")->trigger();
    closePopups(*f.form);
    QCOMPARE(f.pattern().startRow(), 4);
    QCOMPARE(seam(*f.form).startSpin()->value(), 4);

    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, f.cell(3, 5));
    seam(*f.form).action("setStopAction")->trigger();
    closePopups(*f.form);
    QCOMPARE(f.pattern().stopRow(), 5);
    QCOMPARE(seam(*f.form).stopSpin()->value(), 5);
    QVERIFY(!f.pattern().stopPinned());
    // Not pinned: selecting the trailing row moves the stop row again.
    f.click(0, 7);
    QCOMPARE(f.pattern().rowCount(), 9);
    QCOMPARE(f.pattern().stopRow(), 7);
}

void TestMainWindowGrid::drawing()
{
    MainWindowFixture f;
    const QImage image = renderGrid(f);
    const QRgb text = f.form->palette().windowText().color().rgb();
    for (int c : {0, 9}) { // "1" and "10"
        const QRect cell(c * DrawGrid::kPitch, 0, 16, 16);
        // Inside the outer ring, where the focus frame of the current cell
        // (column 0 of row 0 at start) is drawn.
        QCOMPARE(image.pixel(cell.topLeft() + QPoint(1, 1)), kSilver);
        QCOMPARE(image.pixel(cell.bottomRight() - QPoint(1, 1)), kSilver);
        // The number is written in the text colour somewhere in the middle.
        bool hasText = false;
        // Scans offsets 2 to 13 of the 16 pixel cell. One pixel in the exact text colour is
        // enough, so the test does not depend on the font or on smoothed glyph edges.
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                hasText = hasText || image.pixel(x, y) == text;
        QVERIFY(hasText);
    }
    // Row 1: a 12 x 12 square outlined silver with a 2-pixel white margin.
    const int L = 3 * DrawGrid::kPitch;
    const int T = DrawGrid::kPitch;
    // Offsets within the cell: 0 and 1 are margin, 2 to 13 the square with its outline, 14 and 15
    // margin again, and 16 the grid line. The fill therefore covers 3 to 12.
    QCOMPARE(image.pixel(L + 1, T + 1), kWhite);
    QCOMPARE(image.pixel(L + 2, T + 2), kSilver);
    QCOMPARE(image.pixel(L + 13, T + 13), kSilver);
    QCOMPARE(image.pixel(L + 14, T + 14), kWhite);
    QCOMPARE(image.pixel(L + 3, T + 3), kWhite);
    QCOMPARE(image.pixel(L + 12, T + 7), kWhite);
    QCOMPARE(image.pixel(L + 16, T + 7), kSilver); // grid line
    // Below the last row: the background.
    QCOMPARE(image.pixel(L + 5, 2 * DrawGrid::kPitch + 5), kWhite);
    // An on square fills blue inside its outline.
    f.pattern().selectCell(1, 3);
    // An image is a snapshot, so the change needs a new one. selectCell takes the row and a
    // zero-based column, unlike charAt, which counts channels from 1.
    const QImage on = renderGrid(f);
    QCOMPARE(on.pixel(L + 3, T + 3), kBlue);
    QCOMPARE(on.pixel(L + 12, T + 12), kBlue);
    QCOMPARE(on.pixel(L + 2, T + 2), kSilver);
    QCOMPARE(on.pixel(L + 1, T + 1), kWhite);
}

// Rows 1 and 2 end with channel 6 on and off, so one picture shows both cases: disabling turns the
// square that is on silver and leaves the other white. Enabling it again brings the blue back,
// which shows that disabling does not erase the steps.
void TestMainWindowGrid::disablingAChannelTurnsItsSquaresSilver()
{
    MainWindowFixture f;
    f.click(5, 1);
    f.click(5, 2);
    f.click(5, 2); // back to 0
    QCOMPARE(squareFill(f, renderGrid(f), 5, 1), kBlue);
    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, f.cell(5, 0));
    seam(*f.form).action("channelEnabledAction")->trigger();
    closePopups(*f.form);
    QImage image = renderGrid(f);
    QCOMPARE(squareFill(f, image, 5, 1), kSilver);
    QCOMPARE(squareFill(f, image, 5, 2), kWhite);
    QTest::mouseClick(f.viewport(), Qt::RightButton, {}, f.cell(5, 0));
    seam(*f.form).action("channelEnabledAction")->trigger();
    closePopups(*f.form);
    QCOMPARE(squareFill(f, renderGrid(f), 5, 1), kBlue);
}

void TestMainWindowGrid::otherCharactersDrawAsOff()
{
    MainWindowFixture f;
    RowStore rows;
    // The first row is the mask. One byte is swapped for one, so the row keeps its 32 characters.
    // In the mask as in the steps, only '1' counts as on, and other characters are drawn as if
    // they were 0.
    rows.append(QByteArray(32, '1').replace(2, 1, "7"));
    rows.append(QByteArray("x1111") + QByteArray(27, '0'));
    rows.append(QByteArray(32, '0'));
    f.pattern().replaceRows(std::move(rows));
    const QImage image = renderGrid(f);
    QCOMPARE(squareFill(f, image, 0, 1), kWhite);  // "x"
    QCOMPARE(squareFill(f, image, 1, 1), kBlue);   // "1", enabled
    QCOMPARE(squareFill(f, image, 2, 1), kSilver); // "1" under mask "7": disabled
}

void TestMainWindowGrid::readout_data()
{
    QTest::addColumn<QPoint>("at"); // cell; (-2, r) right of the last column; (c, -2) below the rows
    QTest::addColumn<QString>("text");
    QTest::newRow("step row") << QPoint(4, 2) << "5, 2";
    QTest::newRow("trailing row") << QPoint(31, 3) << "32, 3";
    QTest::newRow("header") << QPoint(4, 0) << "";
    QTest::newRow("right of the last column") << QPoint(-2, 2) << "";
    QTest::newRow("below the last row") << QPoint(4, -2) << "";
}

void TestMainWindowGrid::readout()
{
    QFETCH(QPoint, at);
    QFETCH(QString, text);
    MainWindowFixture f;
    f.form->resize(900, 400);
    f.growTo(4);
    // Filling the readout first gives the empty results a meaning: they show that the second move
    // cleared it, not that it was never set.
    moveOver(f.viewport(), f.cell(1, 1));
    QCOMPARE(f.readout(), QString("2, 1"));
    QPoint pos;
    if (at.x() == -2)
        pos = QPoint(32 * DrawGrid::kPitch + 20, f.cell(0, at.y()).y());
    else if (at.y() == -2)
        pos = QPoint(f.cell(at.x(), 0).x(), 4 * DrawGrid::kPitch + 10);
    else
        pos = f.cell(at.x(), at.y());
    moveOver(f.viewport(), pos);
    QCOMPARE(f.readout(), text);
}

// Leaving the viewport alone keeps the readout, and only leaving the whole grid clears it. Both
// events are sent by hand, so the order is certain.
void TestMainWindowGrid::readoutClearsWhenThePointerLeaves()
{
    MainWindowFixture f;
    moveOver(f.viewport(), f.cell(6, 1));
    QCOMPARE(f.readout(), QString("7, 1"));
    // Onto the grid's scroll bar: only the viewport is left.
    QEvent leaveViewport(QEvent::Leave);
    QCoreApplication::sendEvent(f.viewport(), &leaveViewport);
    QCOMPARE(f.readout(), QString("7, 1"));
    QEvent leaveGrid(QEvent::Leave);
    QCoreApplication::sendEvent(f.grid(), &leaveGrid);
    QCOMPARE(f.readout(), QString());
}

// The header is an ordinary row that scrolls away with the rest. The pixel at (1, 1) tells the two
// apart: silver in a header cell, white margin in a step row, whose outline starts at (2, 2).
void TestMainWindowGrid::headerScrollsOutOfView()
{
    MainWindowFixture f;
    f.growTo(60);
    f.grid()->setTopRow(3);
    const QImage image = renderGrid(f);
    // The first row in view is step row 3, not the header.
    QCOMPARE(image.pixel(1, 1), kWhite);
    QCOMPARE(image.pixel(2, 2), kSilver);
}

// This test is a program of its own, with its own application object and moc output.
QTEST_MAIN(TestMainWindowGrid)
#include "tst_main_window_grid.moc"
