// The output strip in the real window is repainted as soon as what it shows
// changes: the grid scrolled sideways, a cell or a channel's enable toggled,
// a pattern loaded or made new; no tick is needed to bring it up to date.
#include "main_window_fixture.h"

#include "output_strip.h"
#include "paint_box.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rivelta;

namespace {

enum class Change { Scroll, ToggleCell, DisableChannel, Load, New };

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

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
    QTest::addColumn<int>("x");
    QTest::addColumn<QRgb>("colour");
    // Before each change channel 1 is on in the row at the play position.
    QTest::newRow("grid scrolled: channel 4 under x 5") << Change::Scroll << 5 << kStripSilver;
    QTest::newRow("cell of channel 2 drawn") << Change::ToggleCell << 20 << kStripRed;
    QTest::newRow("channel 1 disabled") << Change::DisableChannel << 5 << kStripSilver;
    QTest::newRow("pattern loaded") << Change::Load << 5 << kStripSilver;
    QTest::newRow("new pattern") << Change::New << 5 << kStripSilver;
}

void TestStripFollowsEdits::repaintedAtOnce()
{
    QFETCH(Change, change);
    QFETCH(int, x);
    QFETCH(QRgb, colour);
    MainWindowFixture f;
    MainWindow &form = *f.form;
    f.click(0, 1); // channel 1 on in row 1, the play position
    QCOMPARE(form.pattern().playPosition(), 1);
    QTRY_COMPARE(form.m_outputStrip->grab().toImage().pixel(5, 4), kStripRed);
    QTest::qWait(50); // let the paints of the set-up pass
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
