// SPDX-License-Identifier: GPL-3.0-or-later
// Editing in the real window: undo and redo by their keys, the modified flag
// and the save question following the undo stack, row ranges by mouse and
// keys, the row commands on the Edit menu and the row pop-up, the clipboard,
// and levels typed as digits.
#include "main_window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QThread>
#include <QUndoStack>

using namespace rivelta;

namespace {

using Answer = Prompter::Answer;
// Fills head up on the right with zeros to the 32 characters of a full row, one for each channel:
// step("01") is a row with channel 2 alone at 1, and step("") is a blank row.
QByteArray step(const char *head)
{
    return QByteArray(head).leftJustified(32, '0');
}

// The colour in the middle of a square's inside, near its top and near its bottom.
QColor squarePixel(MainWindowFixture &f, int col, int row, bool top)
{
    // The viewport is drawn anew at each call, so the pixel shows the grid as it stands now and
    // not an earlier picture of it.
    const QImage image = f.viewport()->grab().toImage();
    // Three pixels are taken off each side so that the pixel read at the top or bottom lies inside
    // the square and not on its edge.
    const QRect inside = f.grid()->cellRect(col, row).adjusted(3, 3, -3, -3);
    return image.pixelColor(inside.center().x(), top ? inside.top() : inside.bottom());
}

// Sends one press and one release straight to w. The repeat flag goes into both events and marks
// them as coming from a key held down, which QTest::keyClick has no argument for.
void sendKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &release);
}

} // namespace

// QtTest runs every private slot, and a slot with a partner named like it plus _data once for each
// row of that partner. Each test builds its own window, so no pattern or undo stack carries over.
// The clipboard belongs to the application and outlives a window, so a test that pastes must fill
// it first.
class TestEditingWindow : public QObject
{
    Q_OBJECT
private slots:
    void undoAndRedoByKeys_data();
    void undoAndRedoByKeys();
    void undoBackToTheSaveAsksNoQuestion();
    void openAndNewClearTheHistory();
    void aHeldDownKeyIsOneUndoStep();
    void rangeByShiftClick();
    void rangeByShiftKeys();
    void rowCommandsByKeys_data();
    void rowCommandsByKeys();
    void popupActsOnTheRangeItWasOpenedIn();
    void popupOnTheTrailingRowCannotDelete();
    void clipboardRoundTrip();
    void badClipboardTextSaysWhy();
    void clipboardThatWasNotReadInTimeSaysSo_data();
    void clipboardThatWasNotReadInTimeSaysSo();
    void digitsSetLevels();
    void levelsShowAsFill();
    void levelsSurviveSaveAndOpen();
    void selectAllTakesTheStepsNotTheTrailingRow_data();
    void selectAllTakesTheStepsNotTheTrailingRow();
    void channelMenuAndItsUndo_data();
    void channelMenuAndItsUndo();
};

void TestEditingWindow::undoAndRedoByKeys_data()
{
    // Both key sequences must redo the same step, so the whole test runs once with each.
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void TestEditingWindow::undoAndRedoByKeys()
{
    QFETCH(QKeySequence, redo);
    MainWindowFixture f;
    // The grid counts columns from 0 and charAt() counts channels from 1, so a click in column 5
    // shows as channel 6. A new pattern has two rows, and row 1 is the trailing one: drawing in it
    // appends another, which makes three.
    f.click(5, 1);
    QCOMPARE(f.pattern().charAt(1, 6), '1');
    QCOMPARE(f.pattern().rowCount(), 3);
    // The & that marks the underlined letter of a menu text is taken out first, so the check does
    // not depend on where it stands.
    QCOMPARE(seam(*f.form).action("undoAction")->text().remove(u'&'), QStringLiteral("Undo Toggle Cell"));

    // One undo takes back the cell and the row that the click appended. The grid's own row count
    // is compared as well, since it has to follow the pattern.
    QTest::keySequence(f.grid(), QKeySequence::Undo);
    QCOMPARE(f.pattern().charAt(1, 6), '0');
    QCOMPARE(f.pattern().rowCount(), 2);
    QCOMPARE(f.grid()->rowCount(), 2);
    // Nothing was saved here. The flag is clear because the undo stack is back at the state the
    // window began with.
    QVERIFY(!f.pattern().modified());
    QCOMPARE(seam(*f.form).action("redoAction")->text().remove(u'&'), QStringLiteral("Redo Toggle Cell"));

    QTest::keySequence(f.grid(), redo);
    QCOMPARE(f.pattern().charAt(1, 6), '1');
    QCOMPARE(f.pattern().rowCount(), 3);
    QVERIFY(f.pattern().modified());
}

void TestEditingWindow::undoBackToTheSaveAsksNoQuestion()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    f.click(2, 1);
    f.prompter.files << dir.filePath("a.LTP");
    // Saving makes the state after the first click the clean one. The undo further down lands on
    // that state and not on the blank pattern, so a flag that only watched for an empty stack
    // would fail here.
    seam(*f.form).action("saveAsAction")->trigger();
    QVERIFY(!f.pattern().modified());
    f.click(3, 1);
    QVERIFY(f.pattern().modified());
    QTest::keySequence(f.grid(), QKeySequence::Undo);
    QVERIFY(!f.pattern().modified());
    // No answer is queued for the save question, since New must not ask it with the flag clear.
    // The two rows at the end show that New did go on.
    seam(*f.form).action("newAction")->trigger();
    QCOMPARE(f.prompter.questions, QStringList());
    QCOMPARE(f.pattern().rowCount(), 2);
}

void TestEditingWindow::openAndNewClearTheHistory()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("b.LTP");
    f.click(2, 1);
    f.prompter.files << path;
    seam(*f.form).action("saveAsAction")->trigger();
    // This edit sets the flag again, so Open asks its question first. The answer No drops the edit
    // and lets Open go on to the queued path.
    f.click(4, 1);
    f.prompter.answers << Answer::No;
    f.prompter.files << path;
    seam(*f.form).action("openAction")->trigger();
    // The steps on the stack belong to rows that Open has replaced, so none of them may be left to
    // undo.
    QVERIFY(!seam(*f.form).action("undoAction")->isEnabled());
    QVERIFY(!f.pattern().modified());
    f.click(4, 1);
    f.prompter.answers << Answer::No;
    seam(*f.form).action("newAction")->trigger();
    QVERIFY(!seam(*f.form).action("undoAction")->isEnabled());
}

void TestEditingWindow::aHeldDownKeyIsOneUndoStep()
{
    MainWindowFixture f;
    // The first press moves from the mask row to row 1 and turns channel 1 on there. The three
    // repeats do the same in rows 2 to 4, and each press appends a row: 2 + 4 = 6.
    sendKey(f.grid(), Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        sendKey(f.grid(), Qt::Key_Down, {}, true);
    QCOMPARE(f.pattern().rowCount(), 6);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(f.pattern().charAt(r, 1), '1');
    QCOMPARE(f.pattern().stopRow(), 4);
    // The four presses changed four rows, yet they make a single step. The one undo that follows
    // must therefore take back all the rows and the stop row too.
    QCOMPARE(seam(*f.form).editor().stack().count(), 1);
    QTest::keySequence(f.grid(), QKeySequence::Undo);
    QCOMPARE(f.pattern().rowCount(), 2);
    QCOMPARE(f.pattern().row(1), step(""));
    QCOMPARE(f.pattern().stopRow(), 1);
}

void TestEditingWindow::rangeByShiftClick()
{
    MainWindowFixture f;
    f.growTo(8);
    f.pattern().setModified(false);
    const QByteArray row4 = f.pattern().row(4);
    f.click(0, 2); // a plain click toggles, as ever
    QCOMPARE(f.pattern().charAt(2, 1), '1');
    // The plain click in row 2 left the current cell there, and that is the fixed end of the
    // range. The Shift+click in row 5 sets the other end.
    QTest::mouseClick(f.viewport(), Qt::LeftButton, Qt::ShiftModifier, f.cell(0, 5));
    QCOMPARE(f.grid()->rowRange(), (RowRange{2, 5}));
    QVERIFY(f.grid()->hasRowRange());
    QCOMPARE(f.pattern().row(4), row4); // the Shift+click toggled nothing
    QCOMPARE(f.pattern().charAt(5, 1), '0');
    // The range shows in the margins of its rows only.
    const QImage image = f.viewport()->grab().toImage();
    // The corner of a cell lies outside its square, so its pixel has the colour of the margin. Row
    // 4 is inside the range 2 to 5, and row 6 is the first row below it.
    const QPoint margin(f.grid()->cellRect(3, 4).topLeft());
    QVERIFY(image.pixelColor(margin) != QColor(Qt::white));
    QCOMPARE(image.pixelColor(f.grid()->cellRect(3, 6).topLeft()), QColor(Qt::white));
    f.click(0, 3); // a plain click ends the range
    QVERIFY(!f.grid()->hasRowRange());
    QCOMPARE(f.pattern().charAt(3, 1), '1');
}

void TestEditingWindow::rangeByShiftKeys()
{
    MainWindowFixture f;
    f.growTo(8);
    f.grid()->setCurrentCell(2, 6);
    const int undoSteps = seam(*f.form).editor().stack().count();
    // Row 6 is the fixed end. Two steps up give 4 to 6; of the three steps down, two shrink the
    // range to row 6 alone and the third carries it past the fixed end to 6 to 7.
    QTest::keyClick(f.grid(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(f.grid(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(f.grid()->rowRange(), (RowRange{4, 6}));
    QTest::keyClick(f.grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(f.grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(f.grid(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.grid()->rowRange(), (RowRange{6, 7}));
    QCOMPARE(seam(*f.form).editor().stack().count(), undoSteps); // nothing toggled
    // Without Shift the key is an ordinary move again: it goes from row 7 to row 6, ends the range
    // and turns on channel 3 there.
    QTest::keyClick(f.grid(), Qt::Key_Up);
    QVERIFY(!f.grid()->hasRowRange());
    QCOMPARE(f.pattern().charAt(6, 3), '1');
}

void TestEditingWindow::rowCommandsByKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QByteArray>("row2After");
    QTest::addColumn<QString>("undoText");
    // Rows 1 to 4 hold "1" in channel 1 to 4; rows 2 and 3 are selected.
    QTest::newRow("Insert: a row above the range") << QKeySequence(Qt::Key_Insert) << 7 << step("") << "Insert Row";
    // Six rows less the two selected leave four, and the old row 4 moves up to become row 2.
    QTest::newRow("Ctrl+Delete: delete the range")
        << QKeySequence(Qt::CTRL | Qt::Key_Delete) << 4 << step("0001") << "Delete Rows";
    // The copies go in as rows 4 and 5, so row 2 keeps its content while the count grows from 6 to
    // 8.
    QTest::newRow("Ctrl+D: duplicate below it")
        << QKeySequence(Qt::CTRL | Qt::Key_D) << 8 << step("01") << "Duplicate Rows";
    // Clearing blanks the steps but keeps the rows, so the count stays at 6.
    QTest::newRow("Delete: clear the range") << QKeySequence(Qt::Key_Delete) << 6 << step("") << "Clear Rows";
    QTest::newRow("Cut") << QKeySequence(QKeySequence::Cut) << 4 << step("0001") << "Cut Rows";
}

void TestEditingWindow::rowCommandsByKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, rowsAfter);
    QFETCH(QByteArray, row2After);
    QFETCH(QString, undoText);
    MainWindowFixture f;
    for (int r = 1; r <= 4; ++r)
        f.click(r - 1, r); // six rows now
    QCOMPARE(f.pattern().rowCount(), 6);
    // A reference, so p shows the pattern as it is after each command, while the list before holds
    // the rows as they were.
    const Pattern &p = f.pattern();
    QList<QByteArray> before;
    for (int r = 0; r < p.rowCount(); ++r)
        before << p.row(r);
    // The current cell in row 2 and one Shift+Down make the range 2 to 3 that the expected values
    // count on.
    f.grid()->setCurrentCell(0, 2);
    QTest::keyClick(f.grid(), Qt::Key_Down, Qt::ShiftModifier);

    QTest::keySequence(f.grid(), keys);
    QCOMPARE(p.rowCount(), rowsAfter);
    QCOMPARE(p.row(2), row2After);
    QCOMPARE(seam(*f.form).action("undoAction")->text().remove(u'&'), QStringLiteral("Undo ") + undoText);
    QTest::keySequence(f.grid(), QKeySequence::Undo);
    QList<QByteArray> after;
    for (int r = 0; r < p.rowCount(); ++r)
        after << p.row(r);
    // All rows are compared, because the count and row 2 alone would not show a row that came back
    // in the wrong place.
    QCOMPARE(after, before);
}

void TestEditingWindow::popupActsOnTheRangeItWasOpenedIn()
{
    MainWindowFixture f;
    f.growTo(9);
    f.grid()->setRowRange(3, 5);
    // Row 4 lies within the range 3 to 5, so the right click must keep the range. Deleting it
    // takes three of the nine rows.
    f.click(4, 4, Qt::RightButton);
    QTRY_VERIFY(seam(*f.form).part<QMenu>("rowMenu")->isVisible());
    QVERIFY(seam(*f.form).action("popupDeleteRowsAction")->isEnabled());
    seam(*f.form).action("popupDeleteRowsAction")->trigger();
    // Triggering the action from code does not close the menu, so it is hidden by hand before the
    // next right click.
    seam(*f.form).part<QMenu>("rowMenu")->hide();
    QCOMPARE(f.pattern().rowCount(), 6);

    // Outside the range it acts on the clicked row alone.
    f.grid()->setRowRange(1, 2);
    f.click(4, 4, Qt::RightButton);
    QTRY_VERIFY(seam(*f.form).part<QMenu>("rowMenu")->isVisible());
    seam(*f.form).action("popupDeleteRowsAction")->trigger();
    seam(*f.form).part<QMenu>("rowMenu")->hide();
    QCOMPARE(f.pattern().rowCount(), 5);
}

void TestEditingWindow::popupOnTheTrailingRowCannotDelete()
{
    MainWindowFixture f;
    f.growTo(4);
    // With four rows, numbered 0 to 3, row 3 is the trailing one. Delete and Cut would remove it
    // and are disabled; Copy takes nothing away and stays enabled.
    f.click(4, 3, Qt::RightButton);
    QTRY_VERIFY(seam(*f.form).part<QMenu>("rowMenu")->isVisible());
    QVERIFY(!seam(*f.form).action("popupDeleteRowsAction")->isEnabled());
    QVERIFY(!seam(*f.form).action("popupCutAction")->isEnabled());
    QVERIFY(seam(*f.form).action("popupCopyAction")->isEnabled());
    seam(*f.form).part<QMenu>("rowMenu")->hide();
}

void TestEditingWindow::clipboardRoundTrip()
{
    MainWindowFixture f;
    f.click(0, 1);
    f.click(1, 2); // rows 1 and 2 drawn, row 3 trailing
    f.grid()->setCurrentCell(0, 1);
    QTest::keyClick(f.grid(), Qt::Key_Down, Qt::ShiftModifier);
    // Each copied row is written in full width and ends with CR LF, the last one too.
    QTest::keySequence(f.grid(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(step("1") + "\r\n" + step("01") + "\r\n"));

    // Text as an editor leaves it: LF ends, a trailing blank, a short line.
    QGuiApplication::clipboard()->setText(QStringLiteral("0011 \n1"));
    f.grid()->setCurrentCell(0, 2);
    // The rows go in above the current row 2: "0011" becomes row 2, "1" is filled up to a full row
    // 3, and the old row 2 moves down to row 4. The new rows are then the selected range.
    QTest::keySequence(f.grid(), QKeySequence::Paste);
    QCOMPARE(f.pattern().rowCount(), 6);
    QCOMPARE(f.pattern().row(2), step("0011"));
    QCOMPARE(f.pattern().row(3), step("1"));
    QCOMPARE(f.pattern().row(4), step("01"));
    QCOMPARE(f.grid()->rowRange(), (RowRange{2, 3}));
}

void TestEditingWindow::badClipboardTextSaysWhy()
{
    MainWindowFixture f;
    f.growTo(4);
    f.pattern().setModified(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("0101\nDear diary"));
    f.grid()->setCurrentCell(0, 2);
    QTest::keySequence(f.grid(), QKeySequence::Paste);
    QCOMPARE(f.prompter.messageTexts(),
             QStringList{QStringLiteral("Line 2 of the clipboard is no row of steps: a row begins with 0 or 1.")});
    QCOMPARE(f.pattern().rowCount(), 4);
    QVERIFY(!f.pattern().modified());
}

namespace {
// What the clipboard of X11 gives when the transfer of a large text timed
// out: the owner offered text, and after the toolkit's wait none came.
class TimedOutText : public QMimeData
{
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    // An invalid QVariant stands for text that was offered but never arrived.
    QVariant retrieveData(const QString &, QMetaType) const override
    {
        QThread::msleep(1000); // the wait itself, shortened
        return {};
    }
};
} // namespace

void TestEditingWindow::clipboardThatWasNotReadInTimeSaysSo_data()
{
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<QString>("message");
    QTest::newRow("timed out")
        << true << "The clipboard could not be read in time: the program that holds it did not hand its text over.";
    QTest::newRow("empty") << false << "The clipboard holds no rows of steps.";
}

void TestEditingWindow::clipboardThatWasNotReadInTimeSaysSo()
{
    QFETCH(bool, timedOut);
    QFETCH(QString, message);
    MainWindowFixture f;
    f.growTo(4);
    // The clipboard takes ownership of the mime data object, so the test does not delete it.
    if (timedOut)
        QGuiApplication::clipboard()->setMimeData(new TimedOutText);
    else
        QGuiApplication::clipboard()->setText(QString());
    f.grid()->setCurrentCell(0, 2);
    QTest::keySequence(f.grid(), QKeySequence::Paste);
    QCOMPARE(f.prompter.messageTexts(), QStringList{message});
    QCOMPARE(f.pattern().rowCount(), 4);
}

void TestEditingWindow::digitsSetLevels()
{
    MainWindowFixture f;
    QTest::keyClick(f.grid(), Qt::Key_Down);  // channel 1 of row 1 on, row 2 appended
    QTest::keyClick(f.grid(), Qt::Key_Right); // channel 2 of row 1 on
    QTest::keyClick(f.grid(), Qt::Key_7);
    QCOMPARE(f.pattern().charAt(1, 2), '7');
    QCOMPARE(seam(*f.form).action("undoAction")->text().remove(u'&'), QStringLiteral("Undo Set Level"));
    // The readout follows the mouse and not the current cell, so the pointer has to be moved over
    // the square first. It shows the channel, the row and the level.
    QTest::mouseMove(f.viewport(), f.cell(1, 1));
    QCOMPARE(f.readout(), QStringLiteral("2, 1, level 7"));
    QTest::keyClick(f.grid(), Qt::Key_0);
    QCOMPARE(f.pattern().charAt(1, 2), '0');
    QTest::keyClick(f.grid(), Qt::Key_1);
    QCOMPARE(f.pattern().charAt(1, 2), '1');
    QCOMPARE(f.grid()->currentCell(), QPoint(1, 1)); // a digit moves nothing
    QCOMPARE(f.pattern().rowCount(), 3);
    // The move goes up to the mask row, where all 32 characters must still be 1 after the digit.
    QTest::keyClick(f.grid(), Qt::Key_Up);
    QTest::keyClick(f.grid(), Qt::Key_5); // the mask row takes no level
    QCOMPARE(f.pattern().row(0), QByteArray(32, '1'));
}

void TestEditingWindow::levelsShowAsFill()
{
    MainWindowFixture f;
    f.growTo(3);
    f.grid()->setCurrentCell(0, 1);
    QTest::keyClick(f.grid(), Qt::Key_9);
    f.grid()->setCurrentCell(1, 1);
    QTest::keyClick(f.grid(), Qt::Key_3);
    const QColor blue(43, 116, 253);
    // The fill rises from the bottom of the square. Level 9 reaches the top, so both pixels are
    // blue; level 3 leaves the upper one white.
    QCOMPARE(squarePixel(f, 0, 1, true), blue);
    QCOMPARE(squarePixel(f, 0, 1, false), blue);
    QCOMPARE(squarePixel(f, 1, 1, true), QColor(Qt::white));
    QCOMPARE(squarePixel(f, 1, 1, false), blue);
}

void TestEditingWindow::levelsSurviveSaveAndOpen()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("levels.LTP");
    f.growTo(3);
    f.grid()->setCurrentCell(4, 1);
    QTest::keyClick(f.grid(), Qt::Key_6);
    const QByteArray row = f.pattern().row(1);
    f.prompter.files << path;
    seam(*f.form).action("saveAsAction")->trigger();
    // New clears the rows in between, so the level found afterwards can only come from the file.
    // Save As has cleared the flag, so New asks nothing.
    seam(*f.form).action("newAction")->trigger();
    f.prompter.files << path;
    seam(*f.form).action("openAction")->trigger();
    QCOMPARE(f.pattern().row(1), row);
    QCOMPARE(f.pattern().charAt(1, 5), '6');
}

void TestEditingWindow::selectAllTakesTheStepsNotTheTrailingRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lastSelected");
    QTest::newRow("three steps and the trailing row") << 5 << 3;
    QTest::newRow("one step and the trailing row") << 3 << 1;
    QTest::newRow("the single step is the trailing row") << 2 << 1;
}

// Copy and paste of everything selected repeats the steps, no blank step
// from the trailing row between them.
void TestEditingWindow::selectAllTakesTheStepsNotTheTrailingRow()
{
    QFETCH(int, rows);
    QFETCH(int, lastSelected);
    MainWindowFixture f;
    f.growTo(rows);
    // The mask row and the trailing row are no steps: 5 rows hold 3. With 2 rows the trailing row
    // is the only step there is, and it counts as one.
    const int steps = rows == 2 ? 1 : rows - 2;
    seam(*f.form).action("editSelectAllAction")->trigger();
    QCOMPARE(f.grid()->rowRange(), (RowRange{1, lastSelected}));
    seam(*f.form).action("editCopyAction")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1String("\r\n")), steps);
    // Pasting at the trailing row puts the copies above it. With 5 rows they become rows 4 to 6,
    // which the loop compares with rows 1 to 3, and the count grows to 8.
    f.grid()->setCurrentCell(0, rows - 1);
    seam(*f.form).action("editPasteAction")->trigger();
    QCOMPARE(f.pattern().rowCount(), rows + steps);
    for (int r = 1; r <= steps; ++r)
        QCOMPARE(f.pattern().row(rows - 1 + r - 1), f.pattern().row(r));
}

void TestEditingWindow::channelMenuAndItsUndo_data()
{
    QTest::addColumn<bool>("chooseEnabled");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("modified");
    QTest::newRow("Enabled chosen, then undone") << true << true << false;
    QTest::newRow("Enabled chosen") << true << false << true;
    // Opening the menu marks the pattern modified by itself, as designed.
    QTest::newRow("closed without a choice") << false << false << true;
}

void TestEditingWindow::channelMenuAndItsUndo()
{
    QFETCH(bool, chooseEnabled);
    QFETCH(bool, undo);
    QFETCH(bool, modified);
    MainWindowFixture f;
    QTemporaryDir dir;
    f.click(2, 1);
    f.prompter.files << dir.filePath("saved.LTP");
    seam(*f.form).action("saveAsAction")->trigger();
    QVERIFY(!f.pattern().modified());

    // Row 0 is the mask row, and column 2 there is channel 3, which the checks below ask for.
    f.click(2, 0, Qt::RightButton);
    QTRY_VERIFY(seam(*f.form).part<QMenu>("channelMenu")->isVisible());
    QVERIFY(seam(*f.form).action("channelEnabledAction")->isChecked());
    if (chooseEnabled)
        seam(*f.form).action("channelEnabledAction")->trigger();
    seam(*f.form).part<QMenu>("channelMenu")->close();
    // The item is checked at first, so choosing it switches the channel off.
    QCOMPARE(f.pattern().channelEnabled(3), !chooseEnabled);
    QVERIFY(f.pattern().modified());
    if (undo)
        QTest::keySequence(f.grid(), QKeySequence::Undo);
    // The channel is on if it was never switched off or if the undo switched it on again.
    QVERIFY(f.pattern().channelEnabled(3) == (!chooseEnabled || undo));
    QCOMPARE(f.pattern().modified(), modified);
    // The star after the file name in the status bar must follow the same flag.
    QCOMPARE(seam(*f.form).statusBar()->panelText(0).endsWith(QLatin1String("saved.LTP*")), modified);
}

// Makes the application object and runs the tests. The class is declared in a .cpp file, so its
// moc output has to be included below it.
QTEST_MAIN(TestEditingWindow)
#include "tst_editing_window.moc"
