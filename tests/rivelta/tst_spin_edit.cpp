// SPDX-License-Identifier: GPL-3.0-or-later
// The spin edit: typed text, clamping on focus loss and when set, stepping,
// refused keys, and the change signal.
#include "spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace rivelta;

namespace {

// A shown window with the spin edit and a second control to move the focus to.
struct Form
{
    // The window must be active before setFocus, or hasFocus could stay false and no later focus
    // change would reach the spin edit. The window owns both controls as their parent, so the
    // plain pointers need no delete.
    Form()
    {
        spin = new SpinEdit(&window);
        spin->setRange(1, 9999999);
        spin->setGeometry(0, 0, 80, 22);
        other = new QLineEdit(&window);
        other->setGeometry(0, 30, 80, 22);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
        QVERIFY(spin->hasFocus());
    }
    void type(const QString &text)
    {
        // With everything selected the first accepted key replaces the old text. The keys then
        // arrive one at a time, so the control passes through each partial text.
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    QWidget window;
    SpinEdit *spin = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace

// Tests that need focus or keys build their own Form for each data row, so no text, value or focus
// carries over. parse needs no widget, and setByTheProgramClamps makes a bare SpinEdit.
class TestSpinEdit : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void typedText_data();
    void typedText();
    void focusLossClamps_data();
    void focusLossClamps();
    void borrowedFocusKeepsTheTypedValue_data();
    void borrowedFocusKeepsTheTypedValue();
    void setByTheProgramClamps_data();
    void setByTheProgramClamps();
    void upAndDownStep();
    void refusedKeys();
    void changeSignalOnEveryValueChange();
};

void TestSpinEdit::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "42" << 42;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("minus") << "-3" << -3;
    // Text that is not a whole number reads as 1, not 0, which is also the lower end of the range
    // the form sets.
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("lone minus") << "-" << 1;
    QTest::newRow("decimal") << "2.5" << 1;
    QTest::newRow("letters") << "abc" << 1;
    // 99999999999 does not fit an int and counts as no number, so it gives 1 and not the upper
    // limit 9999999.
    QTest::newRow("beyond 32 bits") << "99999999999" << 1;
}

void TestSpinEdit::parse()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(SpinEdit::parse(text), value);
}

void TestSpinEdit::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "250" << 250;
    QTest::newRow("zero stays while typing") << "0" << 0;
    // 12345678 is above 9999999 but fits an int, so value() reports it unclamped until the focus
    // leaves.
    QTest::newRow("above the range stays while typing") << "12345678" << 12345678;
    QTest::newRow("negative") << "-4" << -4;
    QTest::newRow("no number reads as 1") << "-" << 1;
}

void TestSpinEdit::typedText()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    Form f;
    f.type(typed);
    QCOMPARE(f.spin->value(), value);
    // The text must stay exactly as typed: rewriting it between keys would disturb the next one.
    QCOMPARE(f.spin->text(), typed);
}

void TestSpinEdit::focusLossClamps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << "0" << 1 << "1";
    QTest::newRow("above") << "12345678" << 9999999 << "9999999";
    // The text is replaced only when clamping changes the value: "+12" is 12, within 1 to 9999999,
    // so the plus sign survives.
    QTest::newRow("in range keeps its text") << "+12" << 12 << "+12";
}

void TestSpinEdit::focusLossClamps()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    Form f;
    f.type(typed);
    // A real focus move, unlike the sent event in borrowedFocusKeepsTheTypedValue.
    f.other->setFocus();
    QVERIFY(!f.spin->hasFocus());
    QCOMPARE(f.spin->value(), value);
    QCOMPARE(f.spin->text(), shown);
}

// A menu, the menu bar or a box takes the focus only for a while: the typed
// value stays as it is; a move to another control clamps it.
void TestSpinEdit::borrowedFocusKeepsTheTypedValue_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pop-up menu") << Qt::PopupFocusReason << 0 << "0";
    QTest::newRow("menu bar") << Qt::MenuBarFocusReason << 0 << "0";
    QTest::newRow("modal box, window inactive") << Qt::ActiveWindowFocusReason << 0 << "0";
    QTest::newRow("tab to the next control") << Qt::TabFocusReason << 1 << "1";
    QTest::newRow("click on another control") << Qt::MouseFocusReason << 1 << "1";
}

void TestSpinEdit::borrowedFocusKeepsTheTypedValue()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(int, value);
    QFETCH(QString, shown);
    Form f;
    f.type("0");
    // Only the event is sent and the focus does not really move, so the reason alone decides
    // between keeping 0 and clamping it to 1. sendEvent delivers before it returns, so the event
    // can live on the stack.
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(f.spin, &out);
    QCOMPARE(f.spin->value(), value);
    QCOMPARE(f.spin->text(), shown);
}

void TestSpinEdit::setByTheProgramClamps_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("10000000") << 10000000 << 9999999;
    QTest::newRow("500") << 500 << 500;
}

void TestSpinEdit::setByTheProgramClamps()
{
    QFETCH(int, set);
    QFETCH(int, value);
    // No setRange here: the limits 1 and 9999999 must already hold for a newly made control.
    SpinEdit spin;
    spin.setValue(set);
    QCOMPARE(spin.value(), value);
    // Unlike typing, setValue clamps at once and writes the clamped number as the text: 10000000
    // shows as 9999999.
    QCOMPARE(spin.text(), QString::number(value));
}

void TestSpinEdit::upAndDownStep()
{
    Form f;
    f.spin->setValue(5);
    QTest::keyClick(f.spin, Qt::Key_Up);
    QCOMPARE(f.spin->value(), 6);
    QTest::keyClick(f.spin, Qt::Key_Down);
    QTest::keyClick(f.spin, Qt::Key_Down);
    QCOMPARE(f.spin->value(), 4);
    QTest::keyClick(f.spin, Qt::Key_PageUp); // only Up and Down step
    QCOMPARE(f.spin->value(), 4);
    f.spin->setValue(1);
    // At the lower limit a step down stays at 1 and does not wrap round to the top.
    QTest::keyClick(f.spin, Qt::Key_Down);
    QCOMPARE(f.spin->value(), 1);
    // From a typed value outside the range the step lands in range.
    f.type("0");
    // The typed 0 is still unclamped here; one down would be -1, which is brought up to 1.
    QTest::keyClick(f.spin, Qt::Key_Down);
    QCOMPARE(f.spin->value(), 1);
    f.spin->stepBy(3); // what the arrow buttons call
    QCOMPARE(f.spin->value(), 4);
}

void TestSpinEdit::refusedKeys()
{
    Form f;
    // The letters and the space are dropped, while digits and signs pass wherever they stand, so
    // "12+" remains although it is no number.
    f.type("1a2 b+");
    QCOMPARE(f.spin->text(), QString("12+"));
    // The decimal point comes from the control's locale, as the accepted character depends on it.
    // It may be typed, but the whole text is then no integer and reads as 1.
    f.type(QString("3") + f.spin->locale().decimalPoint() + "5");
    QCOMPARE(f.spin->text(), QString("3") + f.spin->locale().decimalPoint() + "5");
    QCOMPARE(f.spin->value(), 1);
    // The first Backspace removes the 5 and the second the decimal point, leaving "3", which is a
    // number again.
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    QCOMPARE(f.spin->value(), 3);
}

void TestSpinEdit::changeSignalOnEveryValueChange()
{
    Form f;
    // The spy is attached after the form is set up, so only changes made below are counted.
    QSignalSpy changed(f.spin, &SpinEdit::valueChanged);
    f.type("37"); // 3, then 37
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toInt(), 37);
    f.spin->setValue(37); // no change
    QCOMPARE(changed.count(), 2);
    f.spin->setValue(40);
    QCOMPARE(changed.count(), 3);
    // Stepping signals like typing and setValue do: 40 becomes 41, with the new value as the
    // signal's argument.
    QTest::keyClick(f.spin, Qt::Key_Up);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().first().toInt(), 41);
}

// Makes the QApplication that the widgets need before any slot runs. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSpinEdit)
#include "tst_spin_edit.moc"
