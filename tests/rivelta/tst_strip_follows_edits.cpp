// SPDX-License-Identifier: GPL-3.0-or-later
// The output strip in the real window is repainted as soon as what it shows
// changes: the grid scrolled sideways, a cell or a channel's enable toggled,
// a pattern loaded or made new; no tick is needed to bring it up to date.
#include "main_window_fixture.h"
#include "paint_counter.h"

#include "output_strip.h"
#include "paint_box.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rivelta;

namespace {

enum class Change { Scroll, ToggleCell, DisableChannel, Load, New };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestStripFollowsEdits : public QObject
{
    Q_OBJECT
private slots:
    void repaintedAtOnce_data();
    void repaintedAtOnce();
};

void TestStripFollowsEdits::repaintedAtOnce_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("col");
    QTest::addColumn<QRgb>("colour");
    // Before each change channel 1 is on in the row at the play position; the
    // strip is read where grid column col lay before the change.
    QTest::newRow("grid scrolled: channel 4 comes under channel 1's place") << Change::Scroll << 0 << kStripSilver;
    QTest::newRow("cell of channel 2 drawn") << Change::ToggleCell << 1 << kStripRed;
    QTest::newRow("channel 1 disabled") << Change::DisableChannel << 0 << kStripSilver;
    QTest::newRow("pattern loaded") << Change::Load << 0 << kStripSilver;
    QTest::newRow("new pattern") << Change::New << 0 << kStripSilver;
}

void TestStripFollowsEdits::repaintedAtOnce()
{
    QFETCH(Change, change);
    QFETCH(int, col);
    QFETCH(QRgb, colour);
    MainWindowFixture f;
    MainWindow &form = *f.form;
    f.click(0, 1); // channel 1 on in row 1, the play position
    QCOMPARE(form.pattern().playPosition(), 1);
    QTRY_COMPARE(form.m_outputStrip->grab().toImage().pixel(f.stripX(0), 4), kStripRed);
    const int x = f.stripX(col);
    QCoreApplication::processEvents(); // the paints the set-up asked for
    PaintCounter paints(form.m_outputStrip);

    QTemporaryDir dir;
    switch (change) {
    case Change::Scroll:
        form.m_grid->setLeftCol(3);
        QCOMPARE(form.m_grid->leftCol(), 3);
        break;
    case Change::ToggleCell:
        f.click(1, 1);
        break;
    case Change::DisableChannel:
        form.pattern().toggleChannel(1);
        break;
    case Change::Load: {
        QFile file(dir.filePath("off.LTP"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(32, '1') + "\r\n" + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n");
        file.close();
        form.loadPatternFile(file.fileName());
        break;
    }
    case Change::New:
        f.prompter.answers << Prompter::Answer::No; // do not save the drawn cell
        form.onNewTriggered();
        break;
    }

    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(form.m_outputStrip->grab().toImage().pixel(x, 4), colour);
}

QTEST_MAIN(TestStripFollowsEdits)
#include "tst_strip_follows_edits.moc"
