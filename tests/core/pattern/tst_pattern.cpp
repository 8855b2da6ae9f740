// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern.h"

#include <QSignalSpy>
#include <QTest>

using namespace rivelta;

namespace {

// Checks the Pattern model on its own: its rows, the start and stop row, the speed, the modified
// flag and the pinned stop row. Where a test has a table, its data function lists the cases, and
// the test builds a Fixture, brings it to the wanted state, makes the tested change and compares
// the result. Row 0 is the channel mask, the rows after it are steps, and the list ends in a row
// of zeros. Signal spies are made after the setup, so they count just what the tested call emits.
const QByteArray kOn(32, '1');
const QByteArray kOff(32, '0');

// Channels count from 1, so k = 32 changes index 31, the last character of a plain row. k must lie
// between 1 and the row's length. The row comes in by value, which leaves kOn and kOff as they
// are.
QByteArray with(QByteArray row, int k, char c)
{
    row[k - 1] = c;
    return row;
}

RowStore storeOf(const QList<QByteArray> &rows)
{
    RowStore s;
    for (const QByteArray &r : rows)
        s.append(r);
    return s;
}

QList<QByteArray> rowsOf(const Pattern &p)
{
    QList<QByteArray> out;
    for (int r = 0; r < p.rowCount(); ++r)
        out << p.row(r);
    return out;
}

// A pattern in a given state, with the modified flag clear.
struct Fixture
{
    // The connection is made first, but stopHasFocus is still false while the rows are built, so
    // nothing done here pins the stop row. A test sets the flag afterwards to play a control that
    // has the focus.
    explicit Fixture(const QList<QByteArray> &rows = {kOn, kOff})
    {
        // As the window does: a stop row that changes while its control has
        // the focus is pinned.
        QObject::connect(&p, &Pattern::stopRowChanged, [this] {
            if (stopHasFocus)
                p.pinStop();
        });
        // buildDefault comes first because it sets start row 1, stop row 1 and speed 700.
        // replaceRows then swaps the rows and leaves those settings alone.
        p.buildDefault();
        p.replaceRows(storeOf(rows));
    }
    Pattern p;
    bool stopHasFocus = false;
};

} // namespace

using Rows = QList<QByteArray>;

class TestPattern : public QObject
{
    Q_OBJECT
private slots:
    void newWindowHoldsTwoRows();
    void cellSelection_data();
    void cellSelection();
    void appendScrollsBeforeTheStopRowMoves();
    void toggleChannel_data();
    void toggleChannel();
    void clamping_data();
    void clamping();
    void typedValuesStayUnclamped();
    void flags_data();
    void flags();
    void resetWithStopFocused_data();
    void resetWithStopFocused();
    void replaceRowsKeepsSettings();
    void replaceRowsCompletesShortLists_data();
    void replaceRowsCompletesShortLists();
    void readersNeverReadOutsideTheRows();
};

void TestPattern::newWindowHoldsTwoRows()
{
    Pattern p;
    // Building two rows must announce the count once, with the final value 2, and not once for
    // each row.
    QSignalSpy count(&p, &Pattern::rowCountChanged);
    p.buildDefault();
    QCOMPARE(rowsOf(p), (Rows{kOn, kOff}));
    QCOMPARE(p.startRow(), 1);
    QCOMPARE(p.stopRow(), 1);
    QCOMPARE(p.speed(), 700);
    QVERIFY(!p.modified());
    QVERIFY(!p.stopPinned());
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.first().first().toInt(), 2);
}

void TestPattern::cellSelection_data()
{
    QTest::addColumn<Rows>("before");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<int>("stopBefore");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<Rows>("after");
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<bool>("modified");

    // Columns count from 0 and channels from 1, so column 5 in the table is channel 6 here.
    // Setting a cell in the last row appends a new row of zeros, and an unpinned stop row moves to
    // the row just edited: with rows 0 to 2, editing row 2 adds row 3 and sets the stop row to 2.
    const QByteArray ch6 = with(kOff, 6, '1');
    QTest::newRow("channel 6 of row 1, new window")
        << Rows{kOn, kOff} << false << 1 << 1 << 5 << Rows{kOn, ch6, kOff} << 1 << true;
    QTest::newRow("a 1 turns back to 0, not the trailing row")
        << Rows{kOn, ch6, kOff} << false << 1 << 1 << 5 << Rows{kOn, kOff, kOff} << 1 << true;
    QTest::newRow("row 0 toggles nothing and appends nothing")
        << Rows{kOn, kOff} << false << 1 << 0 << 3 << Rows{kOn, kOff} << 1 << false;
    QTest::newRow("trailing row of three moves the stop row to 2")
        << Rows{kOn, kOff, kOff} << false << 1 << 2 << 0 << Rows{kOn, kOff, with(kOff, 1, '1'), kOff} << 2 << true;
    QTest::newRow("pinned stop row stays on append")
        << Rows{kOn, kOff, kOff} << true << 1 << 2 << 0 << Rows{kOn, kOff, with(kOff, 1, '1'), kOff} << 1 << true;
    // Only '0' and '1' swap. A '7' keeps its value, yet the selection still counts as a change.
    QTest::newRow("other character stays, modified still set") << Rows{kOn, with(kOff, 4, '7'), kOff} << false << 1 << 1
                                                               << 3 << Rows{kOn, with(kOff, 4, '7'), kOff} << 1 << true;
    // Column 31 is channel 32, the last one with a column; the four characters after it must come
    // through untouched.
    QTest::newRow("a long row keeps its tail") << Rows{kOn, kOff + "xyz9", kOff} << false << 1 << 1 << 31
                                               << Rows{kOn, with(kOff, 32, '1') + "xyz9", kOff} << 1 << true;
    QTest::newRow("short row read from a file is padded with 0")
        << Rows{kOn, QByteArray("1"), kOff} << false << 1 << 1 << 1 << Rows{kOn, with(with(kOff, 1, '1'), 2, '1'), kOff}
        << 1 << true;
}

void TestPattern::cellSelection()
{
    QFETCH(Rows, before);
    QFETCH(bool, pinned);
    QFETCH(int, stopBefore);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(Rows, after);
    QFETCH(int, stopAfter);
    QFETCH(bool, modified);

    Fixture f(before);
    if (pinned) {
        // The pin is set by the stopRowChanged handler, so the value has to change really: with
        // stopBefore 1 it goes to 2 and back to 1. Setting 1 straight away would emit nothing and
        // pin nothing.
        f.stopHasFocus = true;
        f.p.setStopRow(stopBefore + 1);
        f.p.setStopRow(stopBefore);
        f.stopHasFocus = false;
    }
    QCOMPARE(f.p.stopPinned(), pinned);
    // The setters above have set the flag, so it is cleared for the check to show what selectCell
    // does by itself.
    f.p.setModified(false);
    QSignalSpy count(&f.p, &Pattern::rowCountChanged);

    f.p.selectCell(row, col);
    QCOMPARE(rowsOf(f.p), after);
    QCOMPARE(f.p.stopRow(), stopAfter);
    QCOMPARE(f.p.modified(), modified);
    // The count signal must come exactly when a row was added, once and with the new total.
    const bool appended = after.size() > before.size();
    QCOMPARE(count.count(), appended ? 1 : 0);
    if (appended)
        QCOMPARE(count.first().first().toInt(), int(after.size()));
}

// The grid's row count and the scroll come before the stop row moves.
void TestPattern::appendScrollsBeforeTheStopRowMoves()
{
    // Row 3 is the last of these four rows, so selecting a cell in it appends a fifth. The slots
    // run directly at each emit, so the list records the order in which Pattern emits.
    Fixture f({kOn, kOff, kOff, kOff});
    QStringList order;
    connect(&f.p, &Pattern::rowCountChanged, this, [&](int n) { order << QStringLiteral("count %1").arg(n); });
    connect(&f.p, &Pattern::rowAppended, this, [&](int n) { order << QStringLiteral("scroll %1").arg(n); });
    connect(&f.p, &Pattern::stopRowChanged, this, [&](int v) { order << QStringLiteral("stop %1").arg(v); });
    connect(&f.p, &Pattern::contentsChanged, this, [&] { order << QStringLiteral("contents"); });
    f.p.selectCell(3, 0);
    QCOMPARE(order, (QStringList{"count 5", "scroll 5", "stop 3", "contents"}));
}

void TestPattern::toggleChannel_data()
{
    QTest::addColumn<char>("before");
    QTest::addColumn<char>("after");
    QTest::newRow("1 becomes 0") << '1' << '0';
    QTest::newRow("0 becomes 1") << '0' << '1';
    // Anything other than '1' is switched on here, while selectCell leaves a '7' as it is.
    QTest::newRow("7 becomes 1") << '7' << '1';
}

void TestPattern::toggleChannel()
{
    QFETCH(char, before);
    QFETCH(char, after);
    Fixture f({with(kOn, 9, before), kOff});
    QSignalSpy contents(&f.p, &Pattern::contentsChanged);
    f.p.toggleChannel(9);
    QCOMPARE(f.p.row(0), with(kOn, 9, after));
    QCOMPARE(f.p.channelEnabled(9), after == '1');
    QVERIFY(!f.p.modified()); // toggling does not set it: opening the menu does
    QCOMPARE(contents.count(), 1);
}

void TestPattern::clamping_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // Start and stop row share one range, 1 to 9999999, so each case is added once for both.
    for (const char *s : {"start", "stop"}) {
        const QString name = QLatin1String(s);
        QTest::addRow("%s 0", s) << name << 0 << 1;
        QTest::addRow("%s -5", s) << name << -5 << 1;
        QTest::addRow("%s 10000000", s) << name << 10000000 << 9999999;
        QTest::addRow("%s 9999999", s) << name << 9999999 << 9999999;
        // The upper limit is fixed and does not depend on the rows: 50 is kept although the
        // fixture has only two.
        QTest::addRow("%s beyond the rows stays", s) << name << 50 << 50;
    }
    QTest::newRow("speed 900") << "speed" << 900 << 800;
    QTest::newRow("speed -5") << "speed" << -5 << 0;
    QTest::newRow("speed 0") << "speed" << 0 << 0;
    QTest::newRow("speed 800") << "speed" << 800 << 800;
}

void TestPattern::clamping()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(int, expected);
    Fixture f;
    if (setting == "start") {
        f.p.setStartRow(value);
        QCOMPARE(f.p.startRow(), expected);
    } else if (setting == "stop") {
        f.p.setStopRow(value);
        QCOMPARE(f.p.stopRow(), expected);
    } else {
        f.p.setSpeed(value);
        QCOMPARE(f.p.speed(), expected);
        QVERIFY(!f.p.modified()); // the program's speed runs no handling
    }
}

void TestPattern::typedValuesStayUnclamped()
{
    Fixture f;
    // Both values lie outside the range 1 to 9999999 that the plain setters enforce. The typed
    // setters keep them unchanged and still set the modified flag.
    f.p.setStartRowTyped(0);
    f.p.setStopRowTyped(12345678);
    QCOMPARE(f.p.startRow(), 0);
    QCOMPARE(f.p.stopRow(), 12345678);
    QVERIFY(f.p.modified());
}

void TestPattern::flags_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stopFocused");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("pinned");
    QTest::newRow("start changes") << "start" << 4 << false << true << false;
    // Pinning hangs on a change of the stop row, so a new start row pins nothing even while the
    // stop control has the focus.
    QTest::newRow("start changes, stop focused") << "start" << 4 << true << true << false;
    QTest::newRow("start to its own value") << "start" << 1 << false << false << false;
    // The comparison with the old value comes after clamping: 0 becomes 1, which is already the
    // start row, so nothing counts as changed.
    QTest::newRow("start clamped to its own value") << "start" << 0 << false << false << false;
    QTest::newRow("stop changes") << "stop" << 4 << false << true << false;
    QTest::newRow("stop changes, stop focused") << "stop" << 4 << true << true << true;
    QTest::newRow("stop to its own value, focused") << "stop" << 1 << true << false << false;
    QTest::newRow("speed set by the program") << "speed" << 10 << false << false << false;
}

void TestPattern::flags()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(bool, stopFocused);
    QFETCH(bool, modified);
    QFETCH(bool, pinned);
    Fixture f;
    f.stopHasFocus = stopFocused;
    if (setting == "start")
        f.p.setStartRow(value);
    else if (setting == "stop")
        f.p.setStopRow(value);
    else
        f.p.setSpeed(value);
    QCOMPARE(f.p.modified(), modified);
    QCOMPARE(f.p.stopPinned(), pinned);
}

void TestPattern::resetWithStopFocused_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("stopBefore");
    QTest::addColumn<bool>("pinned");
    // Reset has to clear the pin before it moves the stop row. Going from 5 to 1 then emits a
    // change while the control has the focus, and the handler pins the stop row again.
    QTest::newRow("focused, stop 5") << true << 5 << true;
    // With the stop row already at 1 there is no change to emit, so the cleared pin stays cleared.
    QTest::newRow("focused, stop already 1") << true << 1 << false;
    QTest::newRow("not focused, stop 5") << false << 5 << false;
}

void TestPattern::resetWithStopFocused()
{
    QFETCH(bool, focused);
    QFETCH(int, stopBefore);
    QFETCH(bool, pinned);
    Fixture f({kOn, with(kOff, 3, '1'), kOff, kOff});
    f.p.setStartRow(3);
    f.p.setSpeed(123);
    f.stopHasFocus = true;
    f.p.setStopRow(stopBefore == 1 ? 2 : 1); // pin it first: reset must clear it
    // With stopBefore 5 the call above sets 1 again and does nothing, so this one pins. With
    // stopBefore 1 the call above pins at 2, and this one brings the value back to 1.
    f.p.setStopRow(stopBefore);
    f.stopHasFocus = focused;
    QSignalSpy count(&f.p, &Pattern::rowCountChanged);

    f.p.reset();
    QCOMPARE(rowsOf(f.p), (Rows{kOn, kOff}));
    QCOMPARE(f.p.startRow(), 1);
    QCOMPARE(f.p.stopRow(), 1);
    // Reset puts back the rows and the start and stop row, but the speed keeps the value the test
    // gave it.
    QCOMPARE(f.p.speed(), 123);
    QCOMPARE(f.p.stopPinned(), pinned);
    QVERIFY(!f.p.modified());
    QCOMPARE(count.count(), 1);
}

void TestPattern::replaceRowsKeepsSettings()
{
    Fixture f;
    f.stopHasFocus = true;
    // The focus is already set, so this change pins the stop row too. The value 4 also lies beyond
    // the three rows given below and must still be kept.
    f.p.setStopRow(4);
    f.p.setStartRow(2);
    QSignalSpy count(&f.p, &Pattern::rowCountChanged);
    QSignalSpy contents(&f.p, &Pattern::contentsChanged);
    f.p.replaceRows(storeOf({kOn, kOff, kOff}));
    QCOMPARE(f.p.rowCount(), 3);
    QCOMPARE(f.p.startRow(), 2);
    QCOMPARE(f.p.stopRow(), 4);
    QVERIFY(f.p.stopPinned());
    // Both setters above set the flag, so this shows that replaceRows clears it.
    QVERIFY(!f.p.modified());
    QCOMPARE(count.count(), 1);
    QCOMPARE(contents.count(), 1);
}

void TestPattern::replaceRowsCompletesShortLists_data()
{
    QTest::addColumn<Rows>("given");
    QTest::addColumn<Rows>("expected");
    // A pattern has at least a mask and one step row. An empty list gets both by default; a list
    // with just a mask keeps that mask, channel 2 off included, and gets a row of zeros.
    QTest::newRow("none") << Rows{} << Rows{kOn, kOff};
    QTest::newRow("mask only") << Rows{with(kOn, 2, '0')} << Rows{with(kOn, 2, '0'), kOff};
}

void TestPattern::replaceRowsCompletesShortLists()
{
    QFETCH(Rows, given);
    QFETCH(Rows, expected);
    Fixture f;
    f.p.replaceRows(storeOf(given));
    QCOMPARE(rowsOf(f.p), expected);
}

void TestPattern::readersNeverReadOutsideTheRows()
{
    Fixture f;
    // The fixture has rows 0 and 1, so 2 is the first index past the end. Channels run from 1 to
    // 32, which puts 0 and 33 just outside. The zero byte returned for them differs from the
    // character '0', so a missing cell can be told from one that is off.
    QCOMPARE(f.p.row(2), QByteArray());
    QCOMPARE(f.p.row(-1), QByteArray());
    QCOMPARE(f.p.charAt(5, 1), '\0');
    QCOMPARE(f.p.charAt(1, 33), '\0');
    QCOMPARE(f.p.charAt(1, 0), '\0');
    QVERIFY(!f.p.channelEnabled(33));
}

// The guiless main needs no display. The moc output is included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestPattern)
#include "tst_pattern.moc"
