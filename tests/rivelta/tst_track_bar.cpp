// SPDX-License-Identifier: GPL-3.0-or-later
// The track bar: range and ticks, and changed() for the user's adjustments only.
#include "track_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

using namespace rivelta;

namespace {

// Feeds real key, mouse and wheel events to a shown track bar and counts the changed() signals
// that come back. Most tests go through Bar, which puts a TrackBar on screen at value 700 and can
// work out where the style draws the handle. The tests of user input settle the start value before
// they listen, so that what they count comes from the input alone. The focus test builds its own
// window instead, since it needs a second widget and its own application style.
struct Bar
{
    Bar()
    {
        // With 800 steps on 225 pixels, a pixel is worth more than three steps, so the 30-pixel
        // drag below cannot round away to nothing.
        bar.setGeometry(0, 0, 225, 22);
        bar.setValue(700);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }
    // The option is filled by hand because the slider's own initStyleOption() is protected. The
    // style derives the handle's place from the range and position given here, so call this after
    // the start value is set; otherwise the press lands beside the handle.
    QPoint handleCentre()
    {
        QStyleOptionSlider opt;
        opt.initFrom(&bar);
        opt.orientation = bar.orientation();
        opt.minimum = bar.minimum();
        opt.maximum = bar.maximum();
        opt.sliderPosition = bar.sliderPosition();
        opt.sliderValue = bar.value();
        opt.tickPosition = bar.tickPosition();
        opt.tickInterval = bar.tickInterval();
        return bar.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &bar).center();
    }
    TrackBar bar;
};

} // namespace

class TestTrackBar : public QObject
{
    Q_OBJECT
private slots:
    void designedSettings();
    void programmedValueRaisesNothing();
    void keys_data();
    void keys();
    void dragNotifiesEachMoveAndItsEnd();
    void dragThatLeavesTheValueStillNotifies();
    void wheel();
    void clickTakesTheFocusWhateverTheStyle_data();
    void clickTakesTheFocusWhateverTheStyle();
};

void TestTrackBar::designedSettings()
{
    TrackBar bar;
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 800);
    QCOMPARE(bar.tickInterval(), 30);
    QCOMPARE(bar.tickPosition(), QSlider::TicksBelow);
    QCOMPARE(bar.orientation(), Qt::Horizontal);
}

void TestTrackBar::programmedValueRaisesNothing()
{
    Bar b;
    QSignalSpy changed(&b.bar, &TrackBar::changed);
    b.bar.setValue(100);
    // With tracking on, setSliderPosition() triggers a SliderMove action, as a drag does, so it is
    // tried as well as setValue().
    b.bar.setSliderPosition(200);
    QCOMPARE(b.bar.value(), 200);
    QCOMPARE(changed.count(), 0);
}

void TestTrackBar::keys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::newRow("Right") << 700 << int(Qt::Key_Right) << 701;
    QTest::newRow("Left") << 700 << int(Qt::Key_Left) << 699;
    // The value stays at 800, so Qt's valueChanged() is not raised; changed() must not depend on
    // it.
    QTest::newRow("Right at the end still notifies") << 800 << int(Qt::Key_Right) << 800;
    QTest::newRow("Home") << 700 << int(Qt::Key_Home) << 0;
}

void TestTrackBar::keys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, value);
    Bar b;
    b.bar.setValue(start);
    QList<int> seen;
    // Reads the value at the moment of the signal: raised too early, Right from 700 would record
    // 700 and not 701.
    connect(&b.bar, &TrackBar::changed, this, [&] { seen << b.bar.value(); });
    QTest::keyClick(&b.bar, Qt::Key(key));
    QCOMPARE(b.bar.value(), value);
    QCOMPARE(seen, QList<int>{value}); // notified once, with the value already in place
}

void TestTrackBar::dragNotifiesEachMoveAndItsEnd()
{
    Bar b;
    b.bar.setValue(400);
    QList<int> seen;
    connect(&b.bar, &TrackBar::changed, this, [&] { seen << b.bar.value(); });
    const QPoint h = b.handleCentre();
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, h);
    QTest::mouseMove(&b.bar, h + QPoint(30, 0));
    QVERIFY(b.bar.value() > 400);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), b.bar.value());
    // Counted after the move, so the release must add exactly one, however many the press and the
    // move raised.
    const int during = int(seen.size());
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, h + QPoint(30, 0));
    QCOMPARE(seen.size(), during + 1);
}

void TestTrackBar::dragThatLeavesTheValueStillNotifies()
{
    Bar b;
    b.bar.setValue(400);
    QSignalSpy changed(&b.bar, &TrackBar::changed);
    const QPoint h = b.handleCentre();
    QTest::mousePress(&b.bar, Qt::LeftButton, {}, h);
    QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, h);
    QCOMPARE(b.bar.value(), 400);
    QCOMPARE(changed.count(), 1);
}

void TestTrackBar::wheel()
{
    Bar b;
    QSignalSpy changed(&b.bar, &TrackBar::changed);
    // An angle delta of 120 is one notch of an ordinary wheel.
    QWheelEvent e(QPointF(20, 10), b.bar.mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&b.bar, &e);
    // How far a notch moves the value depends on the wheel settings, so only a change is required.
    QVERIFY(b.bar.value() != 700);
    QCOMPARE(changed.count(), 1);
}

void TestTrackBar::clickTakesTheFocusWhateverTheStyle_data()
{
    QTest::addColumn<int>("styleFocus");
    QTest::newRow("a style whose sliders take clicks' focus") << int(Qt::StrongFocus);
    QTest::newRow("a style whose sliders take Tab's focus only") << int(Qt::TabFocus);
}

// The platform's track bar takes the focus when clicked, so that the keys
// then move it; some styles would leave the focus where it was.
void TestTrackBar::clickTakesTheFocusWhateverTheStyle()
{
    QFETCH(int, styleFocus);
    class FocusStyle : public QProxyStyle
    {
    public:
        explicit FocusStyle(int focus) : m_focus(focus) {}
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *data) const override
        {
            // QSlider asks for this hint in its constructor and takes the answer as its focus
            // policy.
            return hint == SH_Button_FocusPolicy ? m_focus : QProxyStyle::styleHint(hint, option, widget, data);
        }
        int m_focus;
    };
    const QString before = QApplication::style()->name(); // the style is deleted once replaced
    // Must come before the bar is built, or the bar would have taken its policy from the previous
    // style.
    QApplication::setStyle(new FocusStyle(styleFocus));
    {
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *bar = new TrackBar(&window);
        other->setGeometry(0, 0, 100, 22);
        bar->setGeometry(0, 30, 225, 22);
        bar->setValue(700);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus starts elsewhere, so the bar can only get it from the click.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, 11));
        QTRY_VERIFY(bar->hasFocus());
        // The click on the groove may itself move the value, so the key is measured from here and
        // not from 700.
        const int clicked = bar->value();
        // Sent to the window, not the bar, so that it goes to whichever widget has the focus.
        QTest::keyClick(window.windowHandle(), Qt::Key_PageDown);
        QVERIFY(bar->value() != clicked);
    }
    QApplication::setStyle(QStyleFactory::create(before));
}

QTEST_MAIN(TestTrackBar)
#include "tst_track_bar.moc"
