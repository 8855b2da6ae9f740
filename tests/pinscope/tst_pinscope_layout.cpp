// SPDX-License-Identifier: GPL-3.0-or-later
// The window as designed: every control at its place with its caption, tag and
// group, the keyboard reaching only the port list, the skin under it all.
#include "click_label.h"
#include "pinscope_window.h"
#include "recording_prompter.h"
#include "simulated_io_space.h"
#include "port_access.h"
#include "speed_button.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace pinscope;

namespace {

// The opener keeps a reference to sim and calls connect() on it only when it is run, so sim must
// outlive the window.
std::unique_ptr<PinscopeWindow> makeWindow(SimulatedIoSpace &sim, Prompter &prompter)
{
    return std::make_unique<PinscopeWindow>(
        std::make_unique<PortAccess>(std::vector<PortAccess::BackendOpener>{[&sim] { return sim.connect(); }}),
        prompter);
}

} // namespace

// Each test, and each row of a table, gets a window of its own from init(). The simulated ports
// and the prompter live as long as the test object, so what one test leaves in them is still there
// for the next.
class TestPinscopeLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void window();
    void controlPlaces_data();
    void controlPlaces();
    void labelCaptions_data();
    void labelCaptions();
    void dataBitButtons_data();
    void dataBitButtons();
    void controlBitButtonsNeverStayDown();
    void resetAllFitsItsButton();
    void onlyThePortListAndBitsTakeFocus();
    void portList();
    void closeMarkLiesUnderCloseSpot();
    void dataBitButtonsLightWhenDown();

private:
    SimulatedIoSpace m_sim;
    RecordingPrompter m_prompter;
    // Declared last so that it is destroyed first, while the ports and the prompter it refers to
    // still exist.
    std::unique_ptr<PinscopeWindow> m_window;
};

// Runs before each test function and each data row. If the window is not exposed in time, the
// check fails here and QTest skips the test body.
void TestPinscopeLayout::init()
{
    m_window = makeWindow(m_sim, m_prompter);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPinscopeLayout::cleanup()
{
    m_window.reset();
}

void TestPinscopeLayout::window()
{
    QCOMPARE(m_window->size(), QSize(276, 116));
    // Minimum and maximum equal to the size are what make the window impossible to resize.
    QCOMPARE(m_window->minimumSize(), QSize(276, 116));
    QCOMPARE(m_window->maximumSize(), QSize(276, 116));
    QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(m_window->windowTitle().isEmpty());
    // pointSize() gives -1 for a font set in pixels, so this also requires the size to be set in
    // points.
    QCOMPARE(m_window->font().pointSize(), 8);
    QCOMPARE(m_window->background()->geometry(), QRect(0, 0, 276, 116));
    // The picture has the size of its label, so one picture pixel is one window pixel.
    // closeMarkLiesUnderCloseSpot() relies on that when it reads the picture at window
    // coordinates.
    QCOMPARE(m_window->background()->pixmap().size(), QSize(276, 116));
}

void TestPinscopeLayout::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");

    // The lefts are 19 apart: a button 17 wide and a gap of 2. Bit 7 is therefore at 24 + 7 * 19 =
    // 157.
    const int dataLefts[] = {24, 43, 62, 81, 100, 119, 138, 157};
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("dataBit%1").arg(i);
        QTest::newRow(qPrintable(name)) << name << QRect(dataLefts[i], 78, 17, 17);
    }
    const int controlLefts[] = {190, 209, 228, 247};
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("controlBit%1").arg(i);
        QTest::newRow(qPrintable(name)) << name << QRect(controlLefts[i], 78, 17, 17);
    }
    // The frames enclose their rows of buttons. This one covers x 17 to 179 and y 72 to 100,
    // around data bits that cover x 24 to 173 and y 78 to 94.
    QTest::newRow("dataBitFrame") << "dataBitFrame" << QRect(17, 72, 163, 29);
    QTest::newRow("controlBitFrame") << "controlBitFrame" << QRect(184, 72, 85, 29);
    QTest::newRow("closeSpot") << "closeSpot" << QRect(262, 2, 13, 13);
    QTest::newRow("help") << "help" << QRect(240, 27, 25, 25);
    QTest::newRow("resetAll") << "resetAll" << QRect(64, 59, 47, 14);
    QTest::newRow("portList") << "portList" << QRect(88, 29, 89, 21);
}

void TestPinscopeLayout::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    // Controls are found by object name, so renaming one in the window breaks its row here.
    auto *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    // Nothing lies over it: the pointer at its centre reaches it.
    const QPoint centre = place.center();
    QWidget *hit = m_window->childAt(centre);
    // childAt() returns the innermost child, so a part inside the control, such as one within the
    // combo box, counts too. A frame's centre falls in the gap between two buttons: for
    // dataBitFrame x is 98, between bit 3, which ends at 97, and bit 4, which starts at 100. Null
    // is accepted there because childAt() passes over widgets that are transparent to the mouse.
    QVERIFY(hit == control || control->isAncestorOf(hit) || (name.endsWith("Frame") && hit == nullptr));
}

void TestPinscopeLayout::labelCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("caption");
    QTest::newRow("portAddressLabel") << "portAddressLabel" << QPoint(16, 32) << "Port address";
    QTest::newRow("dataBitsLabel") << "dataBitsLabel" << QPoint(16, 60) << "Data bits";
    QTest::newRow("controlBitsLabel") << "controlBitsLabel" << QPoint(184, 60) << "Control bits";
}

void TestPinscopeLayout::labelCaptions()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, caption);
    auto *label = m_window->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->pos(), topLeft);
    QCOMPARE(label->height(), 13);
    // The whole caption shows, in white, over the picture.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(caption));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // A label that filled its own background would paint a plain box over the picture.
    QVERIFY(!label->autoFillBackground());
}

void TestPinscopeLayout::dataBitButtons_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 8; ++i)
        QTest::newRow(qPrintable(QStringLiteral("bit %1").arg(i))) << i;
}

void TestPinscopeLayout::dataBitButtons()
{
    QFETCH(int, index);
    SpeedButton *button = m_window->findChild<SpeedButton *>(QStringLiteral("dataBit%1").arg(index));
    QVERIFY(button);
    // The lookup by name and the accessor must give the same object, so that the number in the
    // name and the index cannot drift apart.
    QCOMPARE(button, m_window->dataBitButton(index));
    // The tag is the bit's value in the data byte: 1 for bit 0, 8 for bit 3, 128 for bit 7.
    QCOMPARE(button->tag(), 1 << index);
    // The groups run from 1 to 8, one for each bit, so pressing one bit does not release another.
    // Group 0 belongs to the buttons that do not stay down.
    QCOMPARE(button->groupIndex(), index + 1);
    QVERIFY(button->text().isEmpty());
    // A sticky toggle that may be all up.
    QVERIFY(!button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isChecked());
}

// The caption stays clear of the button's 1-pixel border.
void TestPinscopeLayout::resetAllFitsItsButton()
{
    const SpeedButton *button = m_window->resetButton();
    const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
    // Each side gives up 1 pixel for the border and 2 more as clearance, 6 in total. At the width
    // of 47 that controlPlaces() requires, the text may take at most 41 pixels.
    QVERIFY2(text <= button->width() - 2 * (1 + 2),
             qPrintable(QStringLiteral("%1 px of text in a %2 px button").arg(text).arg(button->width())));
}

void TestPinscopeLayout::controlBitButtonsNeverStayDown()
{
    // The five buttons share one loop instead of a table, so the name goes into the failure
    // message to tell which one stayed down.
    for (const char *name : {"controlBit0", "controlBit1", "controlBit2", "controlBit3", "resetAll"}) {
        auto *button = m_window->findChild<SpeedButton *>(QString::fromLatin1(name));
        QVERIFY(button);
        QCOMPARE(button->groupIndex(), 0);
        QTest::mouseClick(button, Qt::LeftButton);
        // mouseClick() has sent both press and release by now. A button that latched would still
        // be checked, and one that missed the release would still be down.
        QVERIFY2(!button->isChecked() && !button->isDown(), name);
    }
    QCOMPARE(m_window->resetButton()->text(), QStringLiteral("Reset all"));
    QVERIFY(!m_window->helpButton()->icon().isNull());
    QVERIFY(m_window->closeSpot()->text().isEmpty());
}

void TestPinscopeLayout::onlyThePortListAndBitsTakeFocus()
{
    // Only direct children are looked at, so the widgets inside the combo box may have a focus
    // policy of their own.
    const auto children = m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // The anchors matter: dataBit0 matches, while dataBitFrame and dataBitsLabel do not and so
        // must refuse focus.
        static const QRegularExpression bitName(QStringLiteral("^(data|control)Bit\\d$"));
        const bool bit = bitName.match(child->objectName()).hasMatch();
        // For the list the Tab flag is enough, so a policy that also takes focus on a click
        // passes. The bits are compared for equality, because there an extra click flag would be
        // wrong.
        if (child == m_window->portList())
            QVERIFY(child->focusPolicy() & Qt::TabFocus);
        else if (bit) // by Tab only: a click does not take the keyboard
            QCOMPARE(child->focusPolicy(), Qt::TabFocus);
        else
            QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
    }
    // Clicking a button leaves the keyboard with the port list.
    m_window->activateWindow();
    // The window is activated first because focusWidget() reports a widget only in the active
    // window.
    m_window->portList()->setFocus();
    QTest::mouseClick(m_window->dataBitButton(0), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_window->portList());
}

void TestPinscopeLayout::portList()
{
    QComboBox *list = m_window->portList();
    QVERIFY(!list->isEditable());
    QCOMPARE(list->count(), 4);
    // The order is part of the check: the first entry, 378h, is the one selected when the window
    // opens.
    const QStringList texts{"378h", "278h", "3BCh", "2BCh"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(list->itemText(i), texts[i]);
    QCOMPARE(list->currentIndex(), 0);
    QStyleOptionViewItem option;
    // The row height comes from the list's delegate and is asked for the first row only.
    QCOMPARE(list->itemDelegate()->sizeHint(option, list->model()->index(0, 0)).height(), 13);
}

// The close spot is invisible: the picture under it must show the close mark,
// and the mark must not spill out of it.
void TestPinscopeLayout::closeMarkLiesUnderCloseSpot()
{
    const QImage picture = m_window->background()->pixmap().toImage();
    const QRect spot(262, 2, 13, 13);
    // A rough test for red that leaves room for shading and smoothed edges: (200, 40, 40) counts,
    // while a grey such as (150, 150, 150) does not.
    auto reddish = [](QRgb c) { return qRed(c) > 140 && qGreen(c) < 90 && qBlue(c) < 90; };
    int inside = 0;
    int outside = 0;
    // Only the top right corner is scanned, x 240 to 275 and y 0 to 19, so red elsewhere in the
    // picture does not count as a spill. The spot takes up x 262 to 274 and y 2 to 14 of it, 169
    // pixels, of which more than 40 must be red.
    for (int y = 0; y < 20; ++y) {
        for (int x = 240; x < 276; ++x) {
            if (!reddish(picture.pixel(x, y)))
                continue;
            (spot.contains(x, y) ? inside : outside)++;
        }
    }
    QVERIFY(inside > 40);
    QCOMPARE(outside, 0);
}

// The skin's style reaches the buttons: a data bit that is down glows amber,
// one that is up stays grey.
void TestPinscopeLayout::dataBitButtonsLightWhenDown()
{
    SpeedButton *down = m_window->dataBitButton(0);
    SpeedButton *up = m_window->dataBitButton(1);
    down->setChecked(true);
    up->setChecked(false);
    // Renders the button as it would be painted and takes the middle pixel, which no caption
    // covers. The middle is worked out from the image's own size, so it also holds when the
    // display scale makes the image larger than the widget.
    const auto centre = [](SpeedButton *button) {
        const QImage face = button->grab().toImage();
        return face.pixel(face.width() / 2, face.height() / 2);
    };
    const QRgb amber = centre(down);
    // The limits allow a range of ambers: (255, 176, 0) passes, while white fails on its blue.
    QVERIFY2(qRed(amber) > 200 && qGreen(amber) > 120 && qBlue(amber) < 100, qPrintable(QColor(amber).name()));
    const QRgb grey = centre(up);
    // Red and blue close together mean no strong tint, and the red range rules out both a nearly
    // black face and a bright one: (110, 110, 110) passes.
    QVERIFY2(qAbs(qRed(grey) - qBlue(grey)) < 40 && qRed(grey) > 50 && qRed(grey) < 160,
             qPrintable(QColor(grey).name()));
}

QTEST_MAIN(TestPinscopeLayout)
#include "tst_pinscope_layout.moc"
