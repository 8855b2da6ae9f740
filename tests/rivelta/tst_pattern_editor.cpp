// SPDX-License-Identifier: GPL-3.0-or-later
// Every edit of the pattern as an undo step: what it does, that undo gives
// back the rows and the start and stop rows exactly, that redo does it again,
// and how the modified flag follows the undo stack.
#include "error.h"
#include "pattern.h"
#include "pattern_editor.h"

#include <QTest>

using namespace rivelta;

namespace {

using Rows = QList<QByteArray>;
const QByteArray kMask(32, '1');

// A step row from its first characters, padded with "0" as files pad them.
QByteArray step(const char *head)
{
    return QByteArray(head).leftJustified(32, '0');
}

RowStore storeOf(const Rows &rows)
{
    RowStore s;
    for (const QByteArray &r : rows)
        s.append(r);
    return s;
}

Rows rowsOf(const Pattern &p)
{
    Rows out;
    for (int r = 0; r < p.rowCount(); ++r)
        out << p.row(r);
    return out;
}

// A saved pattern: rows, start and stop, nothing to undo, not modified.
struct Fixture
{
    // forget() has to come last: it drops the undo steps and the modified flag that building the
    // pattern may have left, so the tests count from an empty stack. The start and stop rows need
    // not lie within the rows given; one data row passes 9999999.
    Fixture(const Rows &rows, int start = 1, int stop = 1)
    {
        p.buildDefault();
        p.setStartRow(start);
        p.setStopRow(stop);
        p.replaceRows(storeOf(rows));
        editor.forget();
    }
    Pattern p;
    // Built from p, so p has to stay declared above it: members are built in this order and
    // destroyed in reverse.
    PatternEditor editor{p};
};

// Five step rows told apart by their first characters; row 5 is the trailing row.
const Rows kFive{kMask, step("1"), step("01"), step("001"), step("0001"), step("00001")};

} // namespace

class TestPatternEditor : public QObject
{
    Q_OBJECT
private slots:
    void doUndoRedo_data();
    void doUndoRedo();
    void editsThatChangeNothingLeaveNoStep_data();
    void editsThatChangeNothingLeaveNoStep();
    void undoingBackToTheSaveClearsModified();
    void aChangeOutsideTheStackKeepsModified();
    void forgetClearsTheHistory();
    void aHeldKeyIsOneUndoStep();
    void cutCopiesWhatItDeletes();
    void badPasteChangesNothing();
};

// What a and b mean depends on op. For select they are a row and a column from 0, for level a row
// and the new level, and for the range edits the first and last row, both included. Channel takes
// a number from 1 in a, start, stop and paste take a row, and b is then only a filler.
void TestPatternEditor::doUndoRedo_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<Rows>("after");
    QTest::addColumn<int>("startAfter");
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<QString>("undoText");

    const Rows &f = kFive;
    QTest::newRow("toggle a cell") << "select" << 2 << 0 << 1 << 3 << Rows{kMask, f[1], step("11"), f[3], f[4], f[5]}
                                   << 1 << 3 << "Toggle Cell";
    QTest::newRow("toggle on the trailing row appends, the stop row follows")
        << "select" << 5 << 5 << 1 << 3 << Rows{kMask, f[1], f[2], f[3], f[4], step("000011"), step("")} << 1 << 5
        << "Toggle Cell";
    QByteArray maskWithout3 = kMask;
    maskWithout3[2] = '0';
    QTest::newRow("channel off") << "channel" << 3 << 0 << 1 << 1 << Rows{maskWithout3, f[1], f[2], f[3], f[4], f[5]}
                                 << 1 << 1 << "Toggle Channel";
    QTest::newRow("set start") << "start" << 3 << 0 << 1 << 4 << f << 3 << 4 << "Set Start Row";
    QTest::newRow("set stop") << "stop" << 2 << 0 << 1 << 4 << f << 1 << 2 << "Set Stop Row";
    QTest::newRow("level 7") << "level" << 1 << 7 << 1 << 1 << Rows{kMask, step("7"), f[2], f[3], f[4], f[5]} << 1 << 1
                             << "Set Level";
    QTest::newRow("level 0 turns a step off")
        << "level" << 1 << 0 << 1 << 1 << Rows{kMask, step(""), f[2], f[3], f[4], f[5]} << 1 << 1 << "Set Level";
    // Start and stop keep pointing at the same steps: the insert pushes row 2 to 3, so start 2
    // becomes 3 and stop 4 becomes 5.
    QTest::newRow("insert above the start row moves start and stop down")
        << "insert" << 2 << 2 << 2 << 4 << Rows{kMask, f[1], step(""), f[2], f[3], f[4], f[5]} << 3 << 5
        << "Insert Row";
    QTest::newRow("insert below the stop row moves neither")
        << "insert" << 4 << 4 << 1 << 3 << Rows{kMask, f[1], f[2], f[3], step(""), f[4], f[5]} << 1 << 3
        << "Insert Row";
    QTest::newRow("insert above row 1 from the mask row")
        << "insert" << 0 << 0 << 1 << 1 << Rows{kMask, step(""), f[1], f[2], f[3], f[4], f[5]} << 2 << 2
        << "Insert Row";
    QTest::newRow("delete before the stop row moves it up")
        << "delete" << 1 << 2 << 3 << 4 << Rows{kMask, f[3], f[4], f[5]} << 1 << 2 << "Delete Rows";
    QTest::newRow("a start and stop inside move to the row after")
        << "delete" << 2 << 3 << 2 << 3 << Rows{kMask, f[1], f[4], f[5]} << 2 << 2 << "Delete Rows";
    QTest::newRow("the trailing row stays, the mask row too")
        << "delete" << 0 << 5 << 1 << 4 << Rows{kMask, f[5]} << 1 << 1 << "Delete Rows";
    QTest::newRow("a stop row past the pattern moves up too")
        << "delete" << 1 << 1 << 1 << 9999999 << Rows{kMask, f[2], f[3], f[4], f[5]} << 1 << 9999998 << "Delete Rows";
    // The copies of rows 2 and 3 go in as rows 4 and 5, so stop row 4, which was below the range,
    // becomes 6.
    QTest::newRow("duplicate goes below the copied rows")
        << "duplicate" << 2 << 3 << 1 << 4 << Rows{kMask, f[1], f[2], f[3], f[2], f[3], f[4], f[5]} << 1 << 6
        << "Duplicate Rows";
    QTest::newRow("duplicate the trailing row")
        << "duplicate" << 5 << 5 << 1 << 1 << Rows{kMask, f[1], f[2], f[3], f[4], f[5], f[5]} << 1 << 1
        << "Duplicate Rows";
    QTest::newRow("clear") << "clear" << 2 << 5 << 1 << 1 << Rows{kMask, f[1], step(""), step(""), step(""), step("")}
                           << 1 << 1 << "Clear Rows";
    // The trailing row stays, so only rows 3 and 4 go. Stop row 4 was one of them and moves to the
    // row after, old row 5, which is row 3 now.
    QTest::newRow("cut") << "cut" << 3 << 5 << 1 << 4 << Rows{kMask, f[1], f[2], f[5]} << 1 << 3 << "Cut Rows";
    QTest::newRow("paste above the current row")
        << "paste" << 2 << 0 << 2 << 3 << Rows{kMask, f[1], step("1111"), step("0202"), f[2], f[3], f[4], f[5]} << 4
        << 5 << "Paste Rows";
    QTest::newRow("paste on the mask row goes above row 1")
        << "paste" << 0 << 0 << 1 << 1 << Rows{kMask, step("1111"), step("0202"), f[1], f[2], f[3], f[4], f[5]} << 3
        << 3 << "Paste Rows";
}

void TestPatternEditor::doUndoRedo()
{
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(Rows, after);
    QFETCH(int, startAfter);
    QFETCH(int, stopAfter);
    QFETCH(QString, undoText);

    Fixture f(kFive, start, stop);
    PatternEditor &e = f.editor;
    const RowRange range{a, b};
    if (op == "select")
        e.selectCell(a, b);
    else if (op == "channel")
        e.toggleChannel(a);
    else if (op == "start")
        e.setStartRow(a);
    else if (op == "stop")
        e.setStopRow(a);
    else if (op == "level")
        e.setLevel(a, 0, b);
    else if (op == "insert")
        e.insertRowAbove(range);
    else if (op == "delete")
        e.deleteRows(range);
    else if (op == "duplicate")
        e.duplicateRows(range);
    else if (op == "clear")
        e.clearRows(range);
    else if (op == "cut")
        e.cutRows(range);
    else if (op == "paste")
        e.paste(a, "1111\r\n0202\r\n");

    const auto check = [&](const Rows &rows, int s, int t, bool modified) {
        QCOMPARE(rowsOf(f.p), rows);
        QCOMPARE(f.p.startRow(), s);
        QCOMPARE(f.p.stopRow(), t);
        QCOMPARE(f.p.modified(), modified);
    };
    check(after, startAfter, stopAfter, true);
    // An edit is one step even when it changes several rows and moves start and stop, as cut and
    // paste do. A single undo() therefore reaches the saved state, and the modified flag is false
    // again below.
    QCOMPARE(e.stack().count(), 1);
    QCOMPARE(e.stack().undoText(), undoText);
    e.stack().undo();
    check(kFive, start, stop, false);
    e.stack().redo();
    check(after, startAfter, stopAfter, true);
}

void TestPatternEditor::editsThatChangeNothingLeaveNoStep_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    // The edits here fail to change anything for different reasons: the mask row takes neither
    // cell toggles nor levels, row 1 already has level 1 in column 0, and a delete of just the
    // mask or the trailing row has nothing left to remove.
    QTest::newRow("a cell of the mask row") << "select" << 0 << 4;
    QTest::newRow("start row as it is") << "start" << 1 << 0;
    QTest::newRow("the same level again") << "level" << 1 << 1;
    QTest::newRow("a level on the mask row") << "level" << 0 << 5;
    QTest::newRow("delete only the trailing row") << "delete" << 5 << 5;
    QTest::newRow("delete only the mask row") << "delete" << 0 << 0;
}

void TestPatternEditor::editsThatChangeNothingLeaveNoStep()
{
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    Fixture f(kFive);
    if (op == "select")
        f.editor.selectCell(a, b);
    else if (op == "start")
        f.editor.setStartRow(a);
    else if (op == "level")
        f.editor.setLevel(a, 0, b);
    else if (op == "delete")
        f.editor.deleteRows({a, b});
    QCOMPARE(f.editor.stack().count(), 0);
    QCOMPARE(rowsOf(f.p), kFive);
    QVERIFY(!f.p.modified());
}

void TestPatternEditor::undoingBackToTheSaveClearsModified()
{
    Fixture f(kFive);
    f.editor.selectCell(1, 3);
    // The save is marked with one step on the stack, so the unmodified state lies between the
    // first and the second step. Moving away from it in either direction sets the flag, and coming
    // back clears it.
    f.editor.markSaved();
    QVERIFY(!f.p.modified());
    f.editor.selectCell(2, 3);
    QVERIFY(f.p.modified());
    f.editor.stack().undo();
    QVERIFY(!f.p.modified());
    f.editor.stack().undo(); // before the save: changed again
    QVERIFY(f.p.modified());
    f.editor.stack().redo();
    QVERIFY(!f.p.modified());
}

void TestPatternEditor::aChangeOutsideTheStackKeepsModified()
{
    Fixture f(kFive);
    f.editor.selectCell(1, 3);
    f.p.setStartRowTyped(4); // typed into the start control: no undo step
    // The undo brings the stack back to its saved position, but the typed start row still differs
    // from the save, so the position alone must not clear the flag.
    f.editor.stack().undo();
    QVERIFY(f.p.modified());
    QCOMPARE(f.p.startRow(), 4); // undo of the toggle leaves what was typed
    // Marking the save takes the typed value into the saved state. From here the stack alone
    // decides again, so a toggle and its undo end unmodified.
    f.editor.markSaved();
    f.editor.selectCell(1, 3);
    f.editor.stack().undo();
    QVERIFY(!f.p.modified());
}

void TestPatternEditor::forgetClearsTheHistory()
{
    Fixture f(kFive);
    f.editor.deleteRows({1, 2});
    f.p.reset();
    // reset() is called on the pattern and not through the editor, so forget() has to follow it to
    // drop the step of the delete and the modified flag.
    f.editor.forget();
    QVERIFY(!f.editor.stack().canUndo());
    QVERIFY(!f.p.modified());
}

void TestPatternEditor::aHeldKeyIsOneUndoStep()
{
    // Down held from row 1 of a new pattern: each repeat toggles the row it
    // lands on, and the trailing row goes on appending.
    Fixture f({kMask, step("")});
    // Row 1 is the trailing row here, so the press lights it and appends row 2. The three repeats
    // do the same on rows 2, 3 and 4: the 2 rows grow to 6, and the stop row follows to 4.
    f.editor.selectCell(1, 0);
    // The true marks a repeat, which joins the step already on the stack instead of adding one.
    for (int r = 2; r <= 4; ++r)
        f.editor.selectCell(r, 0, true);
    QCOMPARE(f.p.rowCount(), 6);
    QCOMPARE(f.p.stopRow(), 4);
    // This turns row 2 from "1" into "100001", and the first undo takes back only that. The second
    // undo takes back all four joined toggles with the rows they appended.
    f.editor.selectCell(2, 5); // a new press: a step of its own
    QCOMPARE(f.editor.stack().count(), 2);
    f.editor.stack().undo();
    QCOMPARE(f.p.row(2), step("1"));
    f.editor.stack().undo();
    QCOMPARE(rowsOf(f.p), (Rows{kMask, step("")}));
    QCOMPARE(f.p.stopRow(), 1);
    QVERIFY(!f.p.modified());
}

void TestPatternEditor::cutCopiesWhatItDeletes()
{
    Fixture f(kFive);
    QCOMPARE(f.editor.copyRows({4, 5}), step("0001") + "\r\n" + step("00001") + "\r\n");
    // The trailing row is never cut, so it is not copied either.
    QCOMPARE(f.editor.cutRows({4, 5}), step("0001") + "\r\n");
    QCOMPARE(f.p.rowCount(), 5);
}

void TestPatternEditor::badPasteChangesNothing()
{
    Fixture f(kFive);
    try {
        // The first line is a good row and the second is not, so an unchanged pattern shows that
        // no row goes in before the whole text has been checked. The lines end in a bare LF here,
        // where doUndoRedo() pastes CR LF.
        f.editor.paste(2, "0101\nhello\n");
        QFAIL("pasting text that is not rows went through");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Line 2 of the clipboard is no row of steps: a row begins with 0 or 1"));
    }
    QCOMPARE(rowsOf(f.p), kFive);
    QCOMPARE(f.editor.stack().count(), 0);
    QVERIFY(!f.p.modified());
}

// The editor is tested without a window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestPatternEditor)
#include "tst_pattern_editor.moc"
