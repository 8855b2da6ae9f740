// SPDX-License-Identifier: GPL-3.0-or-later
// The window's life: the port that does not open, the help box, the close
// spot and the end, none of which may write to the port.
#include "click_label.h"
#include "window_rig.h"

#include <QComboBox>
#include <QSignalSpy>

using namespace pinscope;

// Each test builds its own Rig, so no port contents, log or message carries over from one test to
// the next.
class TestPinscopeLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void portNotOpenIsSilent();
    void helpBox();
    void closeSpotEndsProgram_data();
    void closeSpotEndsProgram();
    void exitClosesPortAndWritesNothing();
};

void TestPinscopeLifecycle::portNotOpenIsSilent()
{
    // The false leaves the port unopened while the simulated register still holds 90. If the
    // window reached the register, shown() could give 90 instead of 0.
    Rig rig(90, 5, false);
    QVERIFY(!rig.window->port().opened());
    QCOMPARE(rig.shown(), 0);

    QTest::mouseClick(rig.bit(3), Qt::LeftButton);
    QTest::mouseClick(rig.button("controlBit2"), Qt::LeftButton);
    QTest::mouseClick(rig.button("resetAll"), Qt::LeftButton);
    QCOMPARE(rig.shown(), 0);
    // Choosing another port from the keyboard is the one remaining input, and it must be as quiet
    // as the clicks before it.
    QTest::keyClick(rig.window->portList(), Qt::Key_Down);
    QCOMPARE(rig.shown(), 0);

    // The whole log must be empty here, where closeSpotEndsProgram() only rules out writes.
    QVERIFY(rig.sim.log().empty());
    QCOMPARE(rig.sim.value(0x378), quint8(90));
    QVERIFY(rig.prompter.shown.empty());
}

void TestPinscopeLifecycle::helpBox()
{
    Rig rig(90);
    // Drops what building the rig may have logged, so that the check at the end speaks for the
    // click alone.
    rig.sim.clearLog();
    QTest::mouseClick(rig.button("help"), Qt::LeftButton);

    // A failed QCOMPARE leaves the test, so shown[0] is not reached when no box came up.
    QCOMPARE(rig.prompter.shown.size(), std::size_t(1));
    QCOMPARE(rig.prompter.shown[0].title, QStringLiteral("Information"));
    const QString text = rig.prompter.shown[0].text;
    // The lines are parted by a carriage return alone. A CR LF pair would still split into the
    // right number of lines, so the line feed is ruled out first.
    QVERIFY(!text.contains(QLatin1Char('\n')));
    const QStringList lines = text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[0], QStringLiteral("Pinscope - a Brillox rig diagnostic utility "));
    // The second and third lines only have to hold something; their wording is left open.
    QVERIFY(!lines[1].isEmpty());
    QVERIFY(!lines[2].isEmpty());
    QCOMPARE(lines[3], QString());
    QCOMPARE(lines[4],
             QStringLiteral("The Port Address is the port you want to diagnose, the Data bits are, "
                            "for a simple TRIAC rig, directly wired to the light outputs - so "
                            "toggling them will switch your lights on and off."));
    QCOMPARE(lines[5], QString());
    QCOMPARE(lines[6],
             QStringLiteral("Control bits are used only for Marlex rigs - after you've set the 8 "
                            "Data bits, toggle a control bit to latch the Data outputs to the "
                            "selected outputs on the Marlex.  Experiment and see what happens :-)"));
    QCOMPARE(lines[7], QString());
    QCOMPARE(lines[8], QStringLiteral("Enjoy"));
    QVERIFY(rig.sim.log().empty());
}

void TestPinscopeLifecycle::closeSpotEndsProgram_data()
{
    QTest::addColumn<QPoint>("at"); // within the close spot
    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("middle") << QPoint(6, 6);
    QTest::newRow("bottom right") << QPoint(12, 12);
}

void TestPinscopeLifecycle::closeSpotEndsProgram()
{
    QFETCH(QPoint, at);
    Rig rig(90);
    rig.sim.clearLog();
    // The spy must be in place before the click. The signal is only recorded here, so the test
    // runs on and can count it: one click, one request.
    QSignalSpy ending(rig.window.get(), &PinscopeWindow::terminateRequested);
    QTest::mouseClick(rig.window->closeSpot(), Qt::LeftButton, {}, at);
    QCOMPARE(ending.count(), 1);
    QVERIFY(rig.sim.writes().empty());
}

void TestPinscopeLifecycle::exitClosesPortAndWritesNothing()
{
    Rig rig(90, 5);
    // Makes sure there is a connection to lose, since otherwise the check after the reset would
    // prove nothing.
    QVERIFY(rig.sim.connected());
    rig.sim.clearLog();
    // Destroying the window must take the port with it. The simulated ports belong to the rig, so
    // they can still be examined afterwards.
    rig.window.reset();
    QVERIFY(!rig.sim.connected());
    QVERIFY(rig.sim.log().empty());
    QCOMPARE(rig.sim.value(0x378), quint8(90));
    QCOMPARE(rig.sim.value(0x37A), quint8(5));
}

QTEST_MAIN(TestPinscopeLifecycle)
#include "tst_pinscope_lifecycle.moc"
