// SPDX-License-Identifier: GPL-3.0-or-later
// The window's handlers against the simulated port: what is read and written,
// in what order, and what the buttons show.
#include "window_rig.h"

#include <QComboBox>
#include <QSignalSpy>

using namespace pinscope;

// Most rows give addresses in decimal, as 888 for 378h, and the control register is the base plus
// 2. Tests clear the log after building the window when the reads made at start are not what they
// check.
class TestPinscopeWindow : public QObject
{
    Q_OBJECT

private slots:
    void startShowsDataRegister_data();
    void startShowsDataRegister();
    void dataBitClickReadsThenWritesOneBit_data();
    void dataBitClickReadsThenWritesOneBit();
    void controlPulse_data();
    void controlPulse();
    void controlPulseKeepsBitsReadBackAfterLowPhase();
    void pulseOutsideControlBitsDoesNothing_data();
    void pulseOutsideControlBitsDoesNothing();
    void portListSelectsBase_data();
    void portListSelectsBase();
    void refreshNeverWrites_data();
    void refreshNeverWrites();
    void noSelectionFallsBackToFirstEntry();
    void resetAll_data();
    void resetAll();
    void doubleClick_data();
    void doubleClick();
};

void TestPinscopeWindow::startShowsDataRegister_data()
{
    QTest::addColumn<int>("data");
    // 0 and 255 would expose a stuck button, while 1 and 128 would expose a reversed bit order. 90
    // is 64 + 16 + 8 + 2.
    QTest::newRow("0: all up") << 0;
    QTest::newRow("90: bits 1, 3, 4, 6 down") << 90;
    QTest::newRow("1: bit 0 only") << 1;
    QTest::newRow("128: bit 7 only") << 128;
    QTest::newRow("255: all down") << 255;
}

void TestPinscopeWindow::startShowsDataRegister()
{
    QFETCH(int, data);
    // The columns hold int, and braces refuse a narrowing conversion, so the value is cast to the
    // register's width.
    Rig rig{quint8(data)};
    // shown() rebuilds the byte from the buttons, so one comparison covers all eight.
    QCOMPARE(rig.shown(), data);
    // Eight fresh reads of the data register and nothing else: no write at start.
    QCOMPARE(rig.sim.log(), eightReads(0x378, quint8(data)));
    QCOMPARE(rig.window->portBase(), quint16(888));
    QCOMPARE(rig.window->portList()->currentText(), QStringLiteral("378h"));
}

void TestPinscopeWindow::dataBitClickReadsThenWritesOneBit_data()
{
    QTest::addColumn<int>("start");
    // -1 lies outside a byte, which leaves 0 free to mean a register that was really zeroed.
    QTest::addColumn<int>("changedBehindButtons"); // -1: nobody else touches the register
    QTest::addColumn<std::vector<int>>("clicks");
    QTest::addColumn<std::vector<int>>("writes");
    QTest::addColumn<int>("shownAfter");

    // 90 + 128 = 218, and the second click takes the 128 away again.
    QTest::newRow("bit 7 on 90 and off again") << 90 << -1 << std::vector<int>{7, 7} << std::vector<int>{218, 90} << 90;
    QTest::newRow("bit 0 on 0") << 0 << -1 << std::vector<int>{0} << std::vector<int>{1} << 1;
    QTest::newRow("bit 1 off 90") << 90 << -1 << std::vector<int>{1} << std::vector<int>{88} << 88;
    QTest::newRow("two bits in turn") << 0 << -1 << std::vector<int>{0, 3} << std::vector<int>{1, 9} << 9;
    // The write rests on the value read back, not on what the buttons show.
    QTest::newRow("register zeroed behind the buttons") << 90 << 0 << std::vector<int>{0} << std::vector<int>{1} << 91;
    // The click puts button 2 down, so bit 2 is set in the 255 read back, and 255 is written.
    // Flipping the bit in the register would have given 251. The other buttons are not refreshed
    // and the display ends at 4. In the row above, stale 90 plus bit 0 gives 91 in the same way.
    QTest::newRow("register filled behind the buttons")
        << 0 << 255 << std::vector<int>{2} << std::vector<int>{255} << 4;
}

void TestPinscopeWindow::dataBitClickReadsThenWritesOneBit()
{
    QFETCH(int, start);
    QFETCH(int, changedBehindButtons);
    QFETCH(std::vector<int>, clicks);
    QFETCH(std::vector<int>, writes);
    QFETCH(int, shownAfter);

    Rig rig{quint8(start)};
    // This comes after the window has read its start value, so buttons and register now disagree.
    if (changedBehindButtons >= 0)
        rig.sim.set(0x378, quint8(changedBehindButtons));
    rig.sim.clearLog();

    std::vector<Access> expected;
    // Taken from the register and not from start, since the line above may have changed it.
    quint8 before = rig.sim.value(0x378);
    // clicks and writes run in parallel and need the same length. After each click, before takes
    // the value just written, which the next click must read back.
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        QTest::mouseClick(rig.bit(clicks[i]), Qt::LeftButton);
        expected.push_back(R(0x378, before));
        expected.push_back(W(0x378, quint8(writes[i])));
        before = quint8(writes[i]);
    }
    // Comparing the whole log also rules out extra reads and any access to the control register.
    QCOMPARE(rig.sim.log(), expected);
    QCOMPARE(rig.shown(), shownAfter);
}

void TestPinscopeWindow::controlPulse_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("control");
    // low is the control value with the button's bit cleared, and high is low with that bit set.
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("bit 2 from 0") << "controlBit2" << 0 << 0 << 4;
    QTest::newRow("bit 2 from 4") << "controlBit2" << 4 << 0 << 4;
    // 15 without 4 is 11, and with it 15 again: the neighbouring bits survive both phases.
    QTest::newRow("bit 2 from 15") << "controlBit2" << 15 << 11 << 15;
    QTest::newRow("bit 0 from 0") << "controlBit0" << 0 << 0 << 1;
    // 255 - 2 = 253, so the upper four bits, which have no button, are kept too.
    QTest::newRow("bit 1 from 255") << "controlBit1" << 255 << 253 << 255;
    // The bit is already low, yet the low phase is still written, so the same 7 goes out before
    // the 15.
    QTest::newRow("bit 3 from 7") << "controlBit3" << 7 << 7 << 15;
    QTest::newRow("bit 3 from 8") << "controlBit3" << 8 << 0 << 8;
}

void TestPinscopeWindow::controlPulse()
{
    QFETCH(QString, button);
    QFETCH(int, control);
    QFETCH(int, low);
    QFETCH(int, high);

    Rig rig{90, quint8(control)};
    rig.sim.clearLog();
    QTest::mouseClick(rig.button(button.toLatin1().constData()), Qt::LeftButton);

    // Read, write low, read again, write high; the data register is not touched.
    const std::vector<Access> expected{R(0x37A, quint8(control)), W(0x37A, quint8(low)), R(0x37A, quint8(low)),
                                       W(0x37A, quint8(high))};
    QCOMPARE(rig.sim.log(), expected);
    QCOMPARE(rig.shown(), 90);
    // A control button sends a pulse and does not stay down, unlike a data button.
    QVERIFY(!rig.button(button.toLatin1().constData())->isChecked());
}

// A port that answers with an extra bit once the low phase is written: the
// high phase must rest on this second read, not on the first.
void TestPinscopeWindow::controlPulseKeepsBitsReadBackAfterLowPhase()
{
    // Declared before the window, and so destroyed after it, because the backend inside keeps a
    // reference to it.
    SimulatedIoSpace sim;
    RecordingPrompter prompter;
    class Drifting final : public PortBackend
    {
    public:
        explicit Drifting(SimulatedIoSpace &s) : m_inner(s.connect()), m_sim(s) {}
        std::optional<quint8> read(quint16 a) override { return m_inner->read(a); }
        bool write(quint16 a, quint8 v) override
        {
            // The inner write goes first so that it is logged with the value the window sent.
            // Setting the register beforehand would let this write wipe the extra bit.
            const bool done = m_inner->write(a, v);
            if (a == 0x37A)
                m_sim.set(a, quint8(v | 0x20));
            return done;
        }

    private:
        std::unique_ptr<PortBackend> m_inner;
        SimulatedIoSpace &m_sim;
    };
    PinscopeWindow window(std::make_unique<PortAccess>(std::vector<PortAccess::BackendOpener>{
                              [&sim] { return std::make_unique<Drifting>(sim); }}),
                          prompter);
    sim.clearLog();
    // The argument counts from 1: 3 pulses the bit worth 4, the one behind controlBit2.
    window.pulseControlBit(3);
    // The first read gives 0, so the low phase writes 0. The second read gives 20h, and 20h with 4
    // added is 24h. Resting on the first read would write 4 and lose the extra bit.
    const std::vector<Access> expected{R(0x37A, 0), W(0x37A, 0), R(0x37A, 0x20), W(0x37A, 0x24)};
    QCOMPARE(sim.log(), expected);
}

void TestPinscopeWindow::pulseOutsideControlBitsDoesNothing_data()
{
    QTest::addColumn<int>("n");
    // With counting from 1 and four control bits, 0 and 5 are the nearest numbers outside the
    // range.
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void TestPinscopeWindow::pulseOutsideControlBitsDoesNothing()
{
    QFETCH(int, n);
    Rig rig(90, 5);
    rig.sim.clearLog();
    rig.window->pulseControlBit(n);
    // Not even a read is allowed, so the number has to be rejected before the port is touched.
    QVERIFY(rig.sim.log().empty());
}

void TestPinscopeWindow::portListSelectsBase_data()
{
    // The list starts at its first entry, so the number of presses is also the index reached.
    QTest::addColumn<int>("downPresses");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("control");

    QTest::newRow("378h") << 0 << "378h" << 888 << 890;
    QTest::newRow("278h") << 1 << "278h" << 632 << 634;
    QTest::newRow("3BCh") << 2 << "3BCh" << 956 << 958;
    QTest::newRow("2BCh") << 3 << "2BCh" << 700 << 702;
}

void TestPinscopeWindow::portListSelectsBase()
{
    QFETCH(int, downPresses);
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(int, control);

    // The chosen base alone holds 90. The buttons can show 90 further down only if the window read
    // that address.
    Rig rig(Rig::Registers{{quint16(base), 90}});
    // A key press counts as the user's choice and makes the list emit activated, so no refresh()
    // is needed here.
    for (int i = 0; i < downPresses; ++i)
        QTest::keyClick(rig.window->portList(), Qt::Key_Down);
    QCOMPARE(rig.window->portList()->currentText(), text);
    QCOMPARE(rig.window->portBase(), quint16(base));
    QCOMPARE(rig.shown(), 90);

    rig.sim.clearLog();
    QTest::mouseClick(rig.bit(0), Qt::LeftButton);
    QTest::mouseClick(rig.button("controlBit0"), Qt::LeftButton);
    // The data bit turns 90 into 91 at the base, then the pulse goes 0, 0, 1 at the base plus 2. A
    // handler still using the old base would show up in the addresses.
    const std::vector<Access> expected{R(quint16(base), 90),   W(quint16(base), 91),   R(quint16(control), 0),
                                       W(quint16(control), 0), R(quint16(control), 0), W(quint16(control), 1)};
    QCOMPARE(rig.sim.log(), expected);
}

void TestPinscopeWindow::refreshNeverWrites_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("base");
    QTest::newRow("378h again") << 0 << 888;
    QTest::newRow("278h") << 1 << 632;
    QTest::newRow("3BCh") << 2 << 956;
    QTest::newRow("2BCh") << 3 << 700;
}

void TestPinscopeWindow::refreshNeverWrites()
{
    QFETCH(int, index);
    QFETCH(int, base);
    Rig rig(90);
    // 81h differs from the 90 shown at start, so it can appear on the buttons only after a new
    // read. In the first row it replaces that 90 behind the window's back.
    rig.sim.set(quint16(base), 0x81);
    rig.sim.clearLog();

    // The user picking an entry, the one already shown included.
    rig.window->portList()->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, so the signal is sent by hand. Exactly eight
    // reads are expected, which means the index change alone must not cause a second round.
    emit rig.window->portList()->activated(index);

    QCOMPARE(rig.sim.log(), eightReads(quint16(base), 0x81));
    QCOMPARE(rig.shown(), 0x81);
}

void TestPinscopeWindow::noSelectionFallsBackToFirstEntry()
{
    Rig rig(90);
    // Moving to the third port first makes the return to 888 a real change and not a value left
    // from the start.
    rig.window->portList()->setCurrentIndex(2);
    rig.window->refresh();
    QSignalSpy picked(rig.window->portList(), &QComboBox::activated);
    rig.window->portList()->setCurrentIndex(-1);
    // Cleared after the selection is removed, so the reads counted below belong to refresh()
    // alone.
    rig.sim.clearLog();

    rig.window->refresh();
    QCOMPARE(rig.window->portList()->currentIndex(), 0);
    QCOMPARE(rig.window->portBase(), quint16(888));
    QCOMPARE(rig.sim.log(), eightReads(0x378, 90)); // the handler ran once, not again
    // Picking the first entry from code must not look like a user's choice, or the handler would
    // be entered again.
    QCOMPARE(picked.count(), 0);
}

void TestPinscopeWindow::resetAll_data()
{
    QTest::addColumn<int>("downPresses");
    QTest::addColumn<int>("base");
    QTest::newRow("378h") << 0 << 888;
    QTest::newRow("2BCh") << 3 << 700;
}

void TestPinscopeWindow::resetAll()
{
    QFETCH(int, downPresses);
    QFETCH(int, base);
    // The control register gets 5 so that the last check can tell whether the reset touched it.
    Rig rig(Rig::Registers{{quint16(base), 90}, {quint16(base + 2), 5}});
    for (int i = 0; i < downPresses; ++i)
        QTest::keyClick(rig.window->portList(), Qt::Key_Down);
    // Makes sure the buttons start from 90, so that the 0 seen later comes from the reset.
    QCOMPARE(rig.shown(), 90);
    rig.sim.clearLog();

    QTest::mouseClick(rig.button("resetAll"), Qt::LeftButton);

    // The write has no read before it because the whole byte is replaced. The eight reads that
    // follow bring the buttons in line with the register.
    std::vector<Access> expected{W(quint16(base), 0)};
    const std::vector<Access> refresh = eightReads(quint16(base), 0);
    expected.insert(expected.end(), refresh.begin(), refresh.end());
    QCOMPARE(rig.sim.log(), expected);
    QCOMPARE(rig.shown(), 0);
    QCOMPARE(rig.sim.value(quint16(base + 2)), quint8(5));
}

void TestPinscopeWindow::doubleClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("address");
    QTest::addColumn<std::vector<int>>("writes");
    QTest::addColumn<int>("shownAfter");

    // Two toggles cancel out: 90, 218, 90. If the second press were lost, the register would stay
    // at 218.
    QTest::newRow("data bit 7: two toggles") << "dataBit7" << 888 << std::vector<int>{218, 90} << 90;
    // From 15 each pulse writes 11 and then 15, and the data buttons keep showing 90.
    QTest::newRow("control bit 2: two pulses") << "controlBit2" << 890 << std::vector<int>{11, 15, 11, 15} << 90;
}

void TestPinscopeWindow::doubleClick()
{
    QFETCH(QString, button);
    QFETCH(int, address);
    QFETCH(std::vector<int>, writes);
    QFETCH(int, shownAfter);

    Rig rig(90, 15);
    rig.sim.clearLog();
    // Through the window, as the platform delivers it: press, release, press, release.
    SpeedButton *target = rig.button(button.toLatin1().constData());
    // The event is sent to the window and not to the button, so the button's centre is converted
    // to window coordinates.
    const QPoint at = target->mapTo(rig.window.get(), target->rect().center());
    // A widget receives the second press as a double-click event, so this checks that a fast
    // second click counts as much as a slow one.
    QTest::mouseDClick(rig.window->windowHandle(), Qt::LeftButton, {}, at);

    const std::vector<quint8> expected(writes.begin(), writes.end());
    QCOMPARE(writtenValues(rig.sim, quint16(address)), expected);
    // The total equals the count at this address, so nothing was written anywhere else.
    QCOMPARE(rig.sim.writes().size(), expected.size());
    QCOMPARE(rig.shown(), shownAfter);
}
QTEST_MAIN(TestPinscopeWindow)
#include "tst_pinscope_window.moc"
