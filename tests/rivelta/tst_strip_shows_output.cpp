// SPDX-License-Identifier: GPL-3.0-or-later
// The output strip in the real window shows what the plugin was sent last:
// it follows the grid's columns at once when the grid scrolls, goes dark at
// once with every lamp, and shows an edit only once a step has sent it.
#include "main_window_fixture.h"
#include "paint_counter.h"

#include "output_strip.h"
#include "output_strip_widget.h"
#include "show_engine.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using namespace rivelta;

namespace {

enum class Change { Scroll, ToggleCell, DisableChannel, Load, New, Blackout, StopLampsOff };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestStripShowsOutput : public QObject
{
    Q_OBJECT
private slots:
    void unlitBeforeTheFirstStep();
    void afterAChange_data();
    void afterAChange();
};

void TestStripShowsOutput::unlitBeforeTheFirstStep()
{
    MainWindowFixture f;
    f.click(0, 1); // drawn, not sent
    seam(*f.form).outputStrip()->repaint();
    QCOMPARE(seam(*f.form).outputStrip()->grab().toImage().pixel(f.stripX(0), 4), kStripSilver);
}

void TestStripShowsOutput::afterAChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("col");
    QTest::addColumn<QRgb>("colour");    // at once
    QTest::addColumn<QRgb>("afterStep"); // once the next step was sent
    // Before each change channel 1 was sent on; the strip is read where grid
    // column col lay before the change.
    QTest::newRow("grid scrolled: channel 4 comes under channel 1's place")
        << Change::Scroll << 0 << kStripSilver << kStripSilver;
    QTest::newRow("cell of channel 2 drawn") << Change::ToggleCell << 1 << kStripSilver << kStripRed;
    QTest::newRow("channel 1 disabled") << Change::DisableChannel << 0 << kStripRed << kStripSilver;
    QTest::newRow("pattern loaded") << Change::Load << 0 << kStripRed << kStripSilver;
    QTest::newRow("new pattern") << Change::New << 0 << kStripRed << kStripSilver;
    QTest::newRow("blackout") << Change::Blackout << 0 << kStripSilver << kStripRed;
    QTest::newRow("stop that switches the lamps off") << Change::StopLampsOff << 0 << kStripSilver << kStripRed;
}

void TestStripShowsOutput::afterAChange()
{
    QFETCH(Change, change);
    QFETCH(int, col);
    QFETCH(QRgb, colour);
    QFETCH(QRgb, afterStep);
    MainWindowFixture f;
    MainWindow &form = *f.form;
    f.click(0, 1); // channel 1 on in row 1, the one step row
    seam(form).tick();
    QCOMPARE(seam(form).engine().lastFrame().row, 1);
    QTRY_COMPARE(seam(form).outputStrip()->grab().toImage().pixel(f.stripX(0), 4), kStripRed);
    const int x = f.stripX(col);
    QCoreApplication::processEvents(); // the paints the set-up asked for

    QTemporaryDir dir;
    switch (change) {
    case Change::Scroll:
        seam(form).grid()->setLeftCol(3);
        QCOMPARE(seam(form).grid()->leftCol(), 3);
        break;
    case Change::ToggleCell:
        f.click(1, 1);
        break;
    case Change::DisableChannel:
        seam(form).pattern().toggleChannel(1);
        break;
    case Change::Load: {
        QFile file(dir.filePath("off.LTP"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(32, '1') + "\r\n" + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n");
        file.close();
        seam(form).loadPatternFile(file.fileName());
        break;
    }
    case Change::New:
        f.prompter.answers << Prompter::Answer::No; // do not save the drawn cell
        seam(form).action("newAction")->trigger();
        break;
    case Change::Blackout:
        seam(form).action("blackoutAction")->trigger();
        break;
    case Change::StopLampsOff:
        seam(form).action("stopLampsOffAction")->setChecked(true);
        seam(form).action("playAction")->trigger();
        seam(form).action("stopAction")->trigger();
        break;
    }
    QTRY_COMPARE(seam(form).outputStrip()->grab().toImage().pixel(x, 4), colour);

    seam(form).tick();
    QTRY_COMPARE(seam(form).outputStrip()->grab().toImage().pixel(x, 4), afterStep);
}

QTEST_MAIN(TestStripShowsOutput)
#include "tst_strip_shows_output.moc"
