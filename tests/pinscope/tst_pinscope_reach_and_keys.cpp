// SPDX-License-Identifier: GPL-3.0-or-later
// A port the tool cannot reach is named in the window, and no bit button
// shows a bit that was never written; every bit button tells its bit and pin;
// Tab reaches the bit buttons and Space presses the one in focus.
#include "window_rig.h"

#include "background_art.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStyle>

namespace {

// A port that answers at 378h and 37Ah only, as a machine with one port does.
class OnePortBackend : public PortBackend
{
public:
    // An empty optional stands for "nothing answers here", so 278h gives no value at all rather
    // than a zero that would look like an unset register.
    std::optional<quint8> read(quint16 address) override
    {
        if (!known(address))
            return std::nullopt;
        // operator[] creates a missing entry with value 0, so a register at a known address reads
        // 0 until its first write.
        return m_registers[address];
    }
    bool write(quint16 address, quint8 value) override
    {
        // A refused write reports false and leaves the map as it was.
        if (!known(address))
            return false;
        m_registers[address] = value;
        return true;
    }

private:
    // 37Ah is the base 378h plus 2, the control register. The address between them, 379h, gets no
    // answer either.
    static bool known(quint16 address) { return address == 0x378 || address == 0x37A; }
    std::map<quint16, quint8> m_registers;
};

} // namespace

// Qt Test runs each private slot as a test and takes the rows for X from X_data. The tests build
// their own window and port, so none depends on what another left behind.
class TestPinscopeReachAndKeys : public QObject
{
    Q_OBJECT
private slots:
    void notOpenIsSaidAndNoBitLooksSet();
    void whyNotOpenIsSaid_data();
    void whyNotOpenIsSaid();
    void messageFitsItsFrame_data();
    void messageFitsItsFrame();
    void portWithoutRegisterIsSaid_data();
    void portWithoutRegisterIsSaid();
    void buttonsTellBitAndPin_data();
    void buttonsTellBitAndPin();
    void tabReachesBitsAndSpacePresses();
};

void TestPinscopeReachAndKeys::notOpenIsSaidAndNoBitLooksSet()
{
    // The registers hold 90 and 5, but false leaves the window without an opener. Bit 3 is set in
    // 90, so a value leaking through to the buttons would show in the checks below.
    Rig rig(90, 5, false);
    QCOMPARE(rig.window->portStatus()->text(), QStringLiteral("378h: not open \u2014 load the ppdev module"));
    QVERIFY(rig.window->portStatus()->isVisible());

    QTest::mouseClick(rig.bit(3), Qt::LeftButton);
    QVERIFY(!rig.bit(3)->isChecked()); // nothing was written: the bit does not look set
    QCOMPARE(rig.shown(), 0);
    // Key_Down moves the list to its second entry, and the message must follow to the new address
    // without a call to refresh().
    QTest::keyClick(rig.window->portList(), Qt::Key_Down);
    QCOMPARE(rig.window->portStatus()->text(), QStringLiteral("278h: not open \u2014 load the ppdev module"));
    // The log covers the start, the click and the change of port: none of them may reach the
    // simulated registers.
    QVERIFY(rig.sim.log().empty());
    QVERIFY(rig.prompter.shown.empty()); // said in the window, no box
}

// Lets the enum travel through the test's data columns. The macro has to stand outside any
// namespace and ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(PortAccess::Absence)

void TestPinscopeReachAndKeys::whyNotOpenIsSaid_data()
{
    QTest::addColumn<PortAccess::Absence>("absence");
    QTest::addColumn<QString>("status");
    // Not "load the ppdev module": there is nothing it could open.
    QTest::newRow("no port at all") << PortAccess::Absence::NoPort << "This computer has no parallel port";
    QTest::newRow("listed, no ppdev node")
        << PortAccess::Absence::NoDriver << QStringLiteral("378h: not open \u2014 load the ppdev module");
    QTest::newRow("node refused") << PortAccess::Absence::NoAccess
                                  << QStringLiteral("378h: not open \u2014 no permission (group lp)");
    // With no known cause the line states the fact alone and offers no advice.
    QTest::newRow("cannot tell") << PortAccess::Absence::Unknown << "378h: not open";
}

void TestPinscopeReachAndKeys::whyNotOpenIsSaid()
{
    QFETCH(PortAccess::Absence, absence);
    QFETCH(QString, status);
    // No opener is passed, so the absence value decides the wording. The text must be in place
    // once the window is shown, without a refresh.
    Rig rig(0, 0, false, absence);
    QCOMPARE(rig.window->portStatus()->text(), status);
}

// The longest line the window can show stays inside the etched panel around
// the controls, below the bit frames: whatever the desktop's face and scale
// (the test runs again with QT_SCALE_FACTOR=2).
void TestPinscopeReachAndKeys::messageFitsItsFrame_data()
{
    QTest::addColumn<PortAccess::Absence>("absence");
    // An index into the port list, not an address. The first row keeps 0 because its message names
    // no address.
    QTest::addColumn<int>("port");
    QTest::newRow("no port at all") << PortAccess::Absence::NoPort << 0;
    QTest::newRow("no ppdev") << PortAccess::Absence::NoDriver << 3; // "2BCh", a wide address
    QTest::newRow("no permission") << PortAccess::Absence::NoAccess << 3;
}

void TestPinscopeReachAndKeys::messageFitsItsFrame()
{
    QFETCH(PortAccess::Absence, absence);
    QFETCH(int, port);
    Rig rig(0, 0, false, absence);
    // Setting the index from code does not emit activated, so refresh() is called to bring the
    // message up to date with the chosen port.
    rig.window->portList()->setCurrentIndex(port);
    rig.window->refresh();
    const QLabel *line = rig.window->portStatus();
    // An empty line would have no width and could pass the containment checks without proving
    // anything.
    QVERIFY(!line->text().isEmpty());
    // Where the text is drawn, in the window's pixels.
    const QFontMetrics metrics(line->font());
    // Repeats the label's own placement: a box of the text's size, aligned within the contents
    // rectangle. That rectangle is relative to the label, so it is moved by pos() to share
    // coordinates with the panel.
    const QRect text =
        QStyle::alignedRect(Qt::LeftToRight, line->alignment(),
                            QSize(metrics.horizontalAdvance(line->text()), metrics.height()), line->contentsRect())
            .translated(line->pos());
    // The room inside the panel's lines, and the bottom of the bit frames above.
    const QRect panel = BackgroundArt::panelInside();
    const QImage art = rig.window->background()->pixmap().toImage();
    // Ties panelInside() to the picture itself. QRect::bottom() is the last row inside, so the
    // line's colour must appear one row lower and not on that row.
    QCOMPARE(art.pixelColor(panel.center().x(), panel.bottom() + 1), QColor(0x0f, 0x11, 0x14)); // its line
    QVERIFY(art.pixelColor(panel.center().x(), panel.bottom()) != QColor(0x0f, 0x11, 0x14));
    const int framesBottom = rig.window->findChild<QWidget *>("dataBitFrame")->geometry().bottom();
    // The numbers are printed because the outcome depends on the font and scale of the machine
    // running the test.
    QVERIFY2(panel.contains(text),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6,%7 %8x%9 (scale %10)")
                            .arg(line->text())
                            .arg(text.x())
                            .arg(text.y())
                            .arg(text.width())
                            .arg(text.height())
                            .arg(panel.x())
                            .arg(panel.y())
                            .arg(panel.width())
                            .arg(panel.height())
                            .arg(rig.window->devicePixelRatioF())));
    // bottom() is the last row the frame occupies, so the text has to start strictly below it.
    QVERIFY(text.top() > framesBottom);
    // Room in the panel is not enough: a label clips what falls outside its own rectangle.
    QVERIFY(line->geometry().contains(text));
}

void TestPinscopeReachAndKeys::portWithoutRegisterIsSaid_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("status");
    // Whether a clicked bit button stays down, which it may do only if the write was accepted.
    QTest::addColumn<bool>("bitStays");
    QTest::newRow("378h answers") << 0 << QString() << true;
    QTest::newRow("278h does not") << 1 << QStringLiteral("278h: no port answers at this address") << false;
}

void TestPinscopeReachAndKeys::portWithoutRegisterIsSaid()
{
    QFETCH(int, index);
    QFETCH(QString, status);
    QFETCH(bool, bitStays);
    RecordingPrompter prompter;
    // The opener succeeds for both rows, so the message for 278h has to come from the unanswered
    // address and not from a port that failed to open.
    std::vector<PortAccess::BackendOpener> openers{[] { return std::make_unique<OnePortBackend>(); }};
    PinscopeWindow window(std::make_unique<PortAccess>(std::move(openers)), prompter);
    window.show();
    window.portList()->setCurrentIndex(index);
    window.refresh();
    QCOMPARE(window.portStatus()->text(), status);
    QTest::mouseClick(window.dataBitButton(0), Qt::LeftButton);
    QCOMPARE(window.dataBitButton(0)->isChecked(), bitStays);
    // Checked again because the click must neither clear the message nor raise one on the port
    // that works.
    QCOMPARE(window.portStatus()->text(), status);
}

void TestPinscopeReachAndKeys::buttonsTellBitAndPin_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tip");
    // Data bit n sits on pin n + 2, so the two ends, D0 on 2 and D7 on 9, cover the rule. The
    // control pins follow no such step and are listed one by one.
    QTest::newRow("D0") << "dataBit0" << QStringLiteral("D0 \u2014 pin 2");
    QTest::newRow("D7") << "dataBit7" << QStringLiteral("D7 \u2014 pin 9");
    QTest::newRow("C0") << "controlBit0" << QStringLiteral("C0 \u2014 pin 1");
    QTest::newRow("C1") << "controlBit1" << QStringLiteral("C1 \u2014 pin 14");
    QTest::newRow("C2") << "controlBit2" << QStringLiteral("C2 \u2014 pin 16");
    QTest::newRow("C3") << "controlBit3" << QStringLiteral("C3 \u2014 pin 17");
}

void TestPinscopeReachAndKeys::buttonsTellBitAndPin()
{
    QFETCH(QString, button);
    QFETCH(QString, tip);
    Rig rig;
    // The lookup goes by object name and gives null when nothing matches, so the names in the rows
    // must be exact.
    QCOMPARE(rig.button(qPrintable(button))->toolTip(), tip);
}

void TestPinscopeReachAndKeys::tabReachesBitsAndSpacePresses()
{
    Rig rig(0, 0);
    rig.window->activateWindow();
    // Focus belongs to the active window. Without this wait focusWidget() could be null when the
    // first Tab is sent.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.window->portList()->setFocus();
    QStringList order;
    // Twelve steps for eight data and four control buttons. Each Tab goes to the widget that has
    // focus at that moment, so the loop walks the real chain.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             QStringList({"dataBit0", "dataBit1", "dataBit2", "dataBit3", "dataBit4", "dataBit5", "dataBit6",
                          "dataBit7", "controlBit0", "controlBit1", "controlBit2", "controlBit3"}));

    rig.sim.clearLog();
    rig.bit(5)->setFocus();
    QTest::keyClick(rig.bit(5), Qt::Key_Space);
    QVERIFY(rig.bit(5)->isChecked());
    // Bit 5 on a register of 0 gives 32.
    QCOMPARE(writtenValues(rig.sim, 0x378), std::vector<quint8>{32});
    QTest::keyClick(rig.bit(5), Qt::Key_Space);
    QVERIFY(!rig.bit(5)->isChecked());
    // The log was not cleared in between, so both writes are listed. The extra parentheses keep
    // the comma in the braces from splitting the macro's arguments.
    QCOMPARE(writtenValues(rig.sim, 0x378), (std::vector<quint8>{32, 0}));

    rig.button("controlBit1")->setFocus();
    QTest::keyClick(rig.button("controlBit1"), Qt::Key_Space);
    QCOMPARE(writtenValues(rig.sim, 0x37A), (std::vector<quint8>{0, 2})); // low, then high
}

QTEST_MAIN(TestPinscopeReachAndKeys)
#include "tst_pinscope_reach_and_keys.moc"
