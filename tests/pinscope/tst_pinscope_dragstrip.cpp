// SPDX-License-Identifier: GPL-3.0-or-later
// The drag strip along the top edge: which points move the window.
#include "pinscope_window.h"
#include "drag_strip.h"
#include "recording_prompter.h"
#include "port_access.h"

#include <QTest>

using namespace pinscope;

namespace {

// The window with the move itself recorded instead of handed to the system.
class MoveRecordingWindow : public PinscopeWindow
{
public:
    using PinscopeWindow::PinscopeWindow;
    // Starts at 0 in each window a test builds, so it counts the moves of that window alone.
    int moves = 0;

protected:
    void startWindowMove() override { ++moves; }
};

// Fills the table for both hitTest() and leftPressInStripMovesWindow(), so the bare calculation
// and the real window are held to the same points. The rows pin the edges from both sides: x 15
// and 255 are in while 14 and 256 are out, and y 12 is in while 13 is out.
void addPoints()
{
    QTest::addColumn<QPoint>("at"); // relative to the window's top left
    QTest::addColumn<bool>("drags");
    QTest::newRow("(15,0) first strip pixel") << QPoint(15, 0) << true;
    QTest::newRow("(255,12) last strip pixel") << QPoint(255, 12) << true;
    QTest::newRow("(100,6) middle") << QPoint(100, 6) << true;
    QTest::newRow("(14,5) the mark") << QPoint(14, 5) << false;
    QTest::newRow("(0,0) corner") << QPoint(0, 0) << false;
    QTest::newRow("(256,5) right of the strip") << QPoint(256, 5) << false;
    QTest::newRow("(100,13) under the strip") << QPoint(100, 13) << false;
}

} // namespace

// QTest runs the private slots as tests. One named X_data is not a test of its own: it fills the
// table for X, which then runs once for each row.
class TestPinscopeDragStrip : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void outsideTheWindow_data();
    void outsideTheWindow();
    void leftPressInStripMovesWindow_data();
    void leftPressInStripMovesWindow();
    void otherButtonsNeverMove();
};

void TestPinscopeDragStrip::hitTest_data()
{
    addPoints();
}

void TestPinscopeDragStrip::hitTest()
{
    QFETCH(QPoint, at);
    QFETCH(bool, drags);
    const int expected = drags ? DragStrip::HitCaption : DragStrip::HitClient;
    // Anywhere on the screen, negative positions included.
    for (QPoint window : {QPoint(0, 0), QPoint(300, 200), QPoint(-120, -40)}) {
        // hitTest() takes a screen position and the window's top left. With the window at (-120,
        // -40) the strip pixel (15, 0) is at (-105, -40), so the coordinates must stay signed
        // through the 16-bit casts.
        const QPoint p = window + at;
        QCOMPARE(DragStrip::hitTest(qint16(p.x()), qint16(p.y()), window), expected);
    }
}

void TestPinscopeDragStrip::outsideTheWindow_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("left of it") << QPoint(-1, 5);
    QTest::newRow("above it") << QPoint(50, -1);
    QTest::newRow("far left") << QPoint(-3000, 0);
}

// Differences that go negative wrap to huge unsigned numbers and miss.
void TestPinscopeDragStrip::outsideTheWindow()
{
    QFETCH(QPoint, at);
    const QPoint window(400, 300);
    const QPoint p = window + at;
    // The 7 is the answer the caller wants for a point outside the window, and it must come back
    // unchanged. For the row (-1, 5) the point is (399, 305), one pixel left of the window at 400.
    QCOMPARE(DragStrip::hitTest(qint16(p.x()), qint16(p.y()), window, 7), 7);
}

void TestPinscopeDragStrip::leftPressInStripMovesWindow_data()
{
    addPoints();
}

void TestPinscopeDragStrip::leftPressInStripMovesWindow()
{
    QFETCH(QPoint, at);
    QFETCH(bool, drags);
    RecordingPrompter prompter;
    // The opener list is empty, so no backend can be opened here. The prompter is declared first
    // so that it is destroyed after the window that was given it.
    MoveRecordingWindow window(std::make_unique<PortAccess>(std::vector<PortAccess::BackendOpener>{}), prompter);
    window.move(150, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(&window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
    // One press must start exactly one move, so a second start on release would fail as well.
    QCOMPARE(window.moves, drags ? 1 : 0);
}

void TestPinscopeDragStrip::otherButtonsNeverMove()
{
    RecordingPrompter prompter;
    MoveRecordingWindow window(std::make_unique<PortAccess>(std::vector<PortAccess::BackendOpener>{}), prompter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // (100, 6) is a point from which a left press does move the window, so the button alone
    // decides the outcome here.
    QTest::mousePress(&window, Qt::RightButton, {}, QPoint(100, 6));
    QTest::mouseRelease(&window, Qt::RightButton, {}, QPoint(100, 6));
    QTest::mousePress(&window, Qt::MiddleButton, {}, QPoint(100, 6));
    QTest::mouseRelease(&window, Qt::MiddleButton, {}, QPoint(100, 6));
    QCOMPARE(window.moves, 0);
}

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestPinscopeDragStrip)
#include "tst_pinscope_dragstrip.moc"
