// SPDX-License-Identifier: GPL-3.0-or-later
// Playback in the real window: the buttons and the speed drive the timer,
// ticks reach the recording plugin and repaint the strip after they return,
// at most once a display frame, ticks go on inside a modal dialog, a plugin
// that throws stops playback with one box, and the Keep time item switches
// the timer's mode.
#include "main_window_fixture.h"
#include "paint_counter.h"

#include "plugin_host.h"
#include "error.h"
#include "output_strip.h"
#include "output_strip_widget.h"
#include "show_engine.h"
#include "spin_edit.h"
#include "track_bar.h"

#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <thread>

using namespace rivelta;

namespace {

// Row numbers count from 0 here. Row 0 is '1' in every channel, and rows 1 to n-1 are '0' except
// for channel 1 in onRow. So (2, 6) gives rows 0 to 5, with channel 1 on in rows 0 and 2. An onRow
// of 0, or of n and above, leaves row 0 as the one row with a '1'.
RowStore rowsWithChannelOneOnIn(int onRow, int n)
{
    RowStore rows;
    rows.append(QByteArray(kChannels, '1'));
    for (int r = 1; r < n; ++r) {
        QByteArray row(kChannels, '0');
        if (r == onRow)
            row[0] = '1';
        rows.append(row);
    }
    return rows;
}

} // namespace

// Each test gets a fresh window from init(), drives it through its seam and its widgets, and
// judges the result from engine state, counted paints, the prompter's messages and the log the
// test plugin writes. The log and the environment variables are shared by the whole process, so a
// test that sets more variables has to clear them again.
class TestPlaybackWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designedIntervalUntilSpeedChanges();
    void speedSetsInterval_data();
    void speedSetsInterval();
    void playAndStop();
    void tickRepaintsStripAfterItReturns();
    void thousandTicksASecondRepaintAtDisplayRate();
    void keepTimeItemSwitchesTheTimer();
    void ticksGoOnInsideModalDialog();
    void pluginErrorStopsPlaybackOnce();
    void aStepThatHeldThePluginOverASecondStopsPlayback();
    void destroyWhilePlaying();
    void stepClampingTheStopRowAtItsControlPinsIt_data();
    void stepClampingTheStopRowAtItsControlPinsIt();

private:
    QString recorderLog() const;
    void usePlugin(const char *file);

    // One directory serves the whole run. It is declared before m_f and so is destroyed after it,
    // which keeps the log's folder in place while a window is still closing.
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_f;
};

void TestPlaybackWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before init() builds the first window, so configuration found through this variable
    // lands in the temporary directory and not in the user's own.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toUtf8());
    qputenv("RIVELTA_RECORDER_CHANNELS", "8");
}

void TestPlaybackWindow::init()
{
    // The tests count lines in this log, so what an earlier test left would spoil their numbers. A
    // log that does not exist yet is no error, and the result is ignored.
    QFile::remove(m_dir.filePath("recorder.log"));
    qputenv("RIVELTA_RECORDER_LOG", m_dir.filePath("recorder.log").toUtf8());
    m_f = std::make_unique<MainWindowFixture>();
}

void TestPlaybackWindow::cleanup()
{
    // QtTest calls this after a failed test too, so no window or running timer reaches the next
    // one. After destroyWhilePlaying the pointer is already null and the reset does nothing.
    m_f.reset();
}

// Reads the whole log afresh at every call, so it can be polled while the plugin writes. A log
// that cannot be opened reads as empty, which makes the counts 0 and not a failure.
QString TestPlaybackWindow::recorderLog() const
{
    QFile f(m_dir.filePath("recorder.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void TestPlaybackWindow::usePlugin(const char *file)
{
    // The file name is queued before the action runs, because the load action takes it from the
    // prompter. The count is then checked at once, without waiting. A failed check leaves this
    // helper alone: the calling test is marked as failed but runs on.
    m_f->prompter.files << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + file;
    seam(*m_f->form).action("pluginLoadAction")->trigger();
    QCOMPARE(seam(*m_f->form).pluginHost().count(), 1);
}

void TestPlaybackWindow::designedIntervalUntilSpeedChanges()
{
    QCOMPARE(seam(*m_f->form).engine().interval(), std::chrono::milliseconds(100));
    QVERIFY(!seam(*m_f->form).engine().playing());
    QCOMPARE(seam(*m_f->form).speedTrack()->value(), 700);
}

void TestPlaybackWindow::speedSetsInterval_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("interval");
    // The cast and the u suffix give the values the exact types of the columns, which QtTest
    // checks when the row is filled.
    QTest::newRow("right end") << int(Qt::Key_End) << 1u;
    QTest::newRow("left end") << int(Qt::Key_Home) << 801u;
}

void TestPlaybackWindow::speedSetsInterval()
{
    QFETCH(int, key);
    QFETCH(uint, interval);
    MainWindow &form = *m_f->form;
    // Cleared first, so that the flag checked at the end can have come from the key press alone.
    seam(form).pattern().setModified(false);
    QTest::keyClick(seam(form).speedTrack(), Qt::Key(key));
    QCOMPARE(seam(form).engine().interval(), std::chrono::milliseconds(interval));
    QVERIFY(seam(form).pattern().modified());
}

void TestPlaybackWindow::playAndStop()
{
    MainWindow &form = *m_f->form;
    usePlugin("BRX_Recorder.so");
    seam(form).pattern().replaceRows(rowsWithChannelOneOnIn(2, 6));
    seam(form).pattern().setStopRow(4);

    QTest::mouseClick(seam(form).playButton(), Qt::LeftButton);
    QVERIFY(seam(form).engine().playing());
    // Two logged steps prove that the timer repeats. The 20 s are a ceiling for a slow machine, as
    // the wait ends as soon as the count is reached.
    QTRY_VERIFY_WITH_TIMEOUT(recorderLog().count(QLatin1String("datain 32 ")) >= 2, 20000);

    QTest::mouseClick(seam(form).part<QToolButton>("stopButton"), Qt::LeftButton);
    QVERIFY(!seam(form).engine().playing());
    // Taken after the click has stopped the engine. A tick that still got through during the wait
    // below would change the log or the position.
    const QString log = recorderLog();
    const int position = seam(form).engine().transport().playPosition();
    QTest::qWait(300); // three designed intervals
    QCOMPARE(recorderLog(), log);
    QCOMPARE(seam(form).engine().transport().playPosition(), position);
    QVERIFY(log.contains(QLatin1String("datain 1 1\n"))); // row 2 was played
}

void TestPlaybackWindow::tickRepaintsStripAfterItReturns()
{
    MainWindow &form = *m_f->form;
    seam(form).pattern().replaceRows(rowsWithChannelOneOnIn(2, 6));
    seam(form).pattern().setStopRow(4);
    QCOMPARE(seam(form).engine().transport().playPosition(), 1);
    // grab() paints the strip itself, so this look at the colour before the tick comes ahead of
    // the counter, and the one at the end comes after the count was checked.
    QCOMPARE(seam(form).outputStrip()->grab().toImage().pixel(m_f->stripX(0), 4), kStripSilver);
    QCoreApplication::processEvents(); // the repaint the new rows asked for

    // Created once the pending repaint is done, so the count starts at 0 and the one paint awaited
    // below belongs to the tick.
    PaintCounter paints(seam(form).outputStrip());
    seam(form).tick();         // plays row 2
    QCOMPARE(paints.count, 0); // no trip through the window system inside the tick
    QTRY_COMPARE(paints.count, 1);
    QCOMPARE(seam(form).outputStrip()->grab().toImage().pixel(m_f->stripX(0), 4), kStripRed);
}

// Ticks every millisecond for a second, each followed by the event loop: the
// strip is painted no more often than the display shows frames, it is
// painted while they come, and its last paint shows the last tick's row.
void TestPlaybackWindow::thousandTicksASecondRepaintAtDisplayRate()
{
    MainWindow &form = *m_f->form;
    seam(form).pattern().replaceRows(rowsWithChannelOneOnIn(2, 10));
    seam(form).pattern().setStopRow(7);
    seam(form).action("playAction")->trigger(); // takes the display's rate; the 100 ms interval
    seam(form).action("stopAction")->trigger(); // never comes, the ticks below are called directly
    // No position has been painted yet. The callback below notes the transport's position at each
    // paint, which tells what the latest paint had to show.
    int shownPosition = -1;
    const ShowEngine &engine = seam(form).engine();
    PaintCounter paints(seam(form).outputStrip(), [&] { shownPosition = engine.transport().playPosition(); });

    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        seam(form).tick();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Measured and not assumed to be one second, since each sleep may last longer than 1 ms and
    // the limit on paints grows with the time really spent.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const int last = seam(form).engine().transport().playPosition();
    // The last tick's paint may still be held back for the next frame. QTRY_COMPARE runs the event
    // loop until it has come.
    QTRY_COMPARE(shownPosition, last);

    const double frames = seconds * seam(form).outputStrip()->screen()->refreshRate();
    // At 60 Hz and 1.5 s, frames is 90 and up to 92 paints pass. The two extra allow for a paint
    // at either end of the measured time.
    QVERIFY2(paints.count <= int(frames) + 2,
             qPrintable(QStringLiteral("%1 paints in %2 s").arg(paints.count).arg(seconds)));
    QVERIFY2(paints.count >= 3, "the strip stood still while the ticks came");
}

void TestPlaybackWindow::keepTimeItemSwitchesTheTimer()
{
    MainWindow &form = *m_f->form;
    QAction *item = seam(form).action("keepTimeAction");
    QCOMPARE(item->text(), QStringLiteral("Keep time"));
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked()); // the designed timing by default
    QVERIFY(!seam(form).engine().keepTime());
    // trigger() flips a checkable action as a click in the menu would, so the two calls test
    // switching on and switching back.
    item->trigger();
    QVERIFY(seam(form).engine().keepTime());
    item->trigger();
    QVERIFY(!seam(form).engine().keepTime());
}

void TestPlaybackWindow::ticksGoOnInsideModalDialog()
{
    MainWindow &form = *m_f->form;
    seam(form).pattern().replaceRows(rowsWithChannelOneOnIn(2, 6));
    seam(form).pattern().setStopRow(4);
    QTest::keyClick(seam(form).speedTrack(), Qt::Key_End); // 1 ms
    PaintCounter paints(seam(form).outputStrip());
    int seenInDialog = 0;

    // Queued here but run by the event loop inside the wait below, when playback has already
    // started. exec() then nests its own loop, and the ticks have to arrive through that one.
    QTimer::singleShot(0, &form, [&] {
        QDialog dialog(&form);
        QTimer poll;
        // Paints from before the dialog opened are subtracted: with 3 before and 23 now,
        // seenInDialog is 20 and the dialog closes.
        const int before = paints.count;
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            seenInDialog = paints.count - before;
            if (seenInDialog >= 20)
                dialog.accept();
        });
        poll.start(10);
        // Ends the dialog if the ticks stall. It is shorter than the 30 s outside, because that
        // wait cannot go on until exec() returns. With the dialog as context, the call is dropped
        // once the dialog is gone.
        QTimer::singleShot(20000, &dialog, &QDialog::reject);
        dialog.exec();
    });
    seam(form).action("playAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(seenInDialog >= 20, 30000);
    seam(form).action("stopAction")->trigger();
}

void TestPlaybackWindow::pluginErrorStopsPlaybackOnce()
{
    MainWindow &form = *m_f->form;
    usePlugin("BRX_ThrowDatain.so");
    QTest::keyClick(seam(form).speedTrack(), Qt::Key_End); // 1 ms: many ticks would follow
    seam(form).action("playAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_f->prompter.messages.isEmpty(), 20000);
    QVERIFY(!seam(form).engine().playing());
    // At 1 ms a timer still running would have time for many more ticks, each able to add a box or
    // a log line. The checks below want exactly one of both.
    QTest::qWait(100);
    QCOMPARE(m_f->prompter.messages.size(), 1);
    const FakePrompter::Message &box = m_f->prompter.messages.first();
    QCOMPARE(box.caption, QStringLiteral("Rivelta"));
    QCOMPARE(box.icon, Prompter::Icon::Error);
    QVERIFY2(box.text.contains(QLatin1String("BRX_datain refused")), qPrintable(box.text));
    QVERIFY(box.text.endsWith(u'.'));
    QCOMPARE(recorderLog().count(QLatin1String("datain")), 1);
}

// The recorder's first BRX_datain blocks 1.2 s: the window answered nothing
// that long, so playback stops after that step with a box that names the
// plugin and the time.
void TestPlaybackWindow::aStepThatHeldThePluginOverASecondStopsPlayback()
{
    MainWindow &form = *m_f->form;
    qputenv("RIVELTA_RECORDER_NAME", "Slow Rig");
    qputenv("RIVELTA_RECORDER_BLOCK_MS", "1200");
    usePlugin("BRX_Recorder.so");
    // The plugin has to pick both variables up while it is loaded. They are cleared straight away
    // because the environment would carry the name and the delay into later tests.
    qunsetenv("RIVELTA_RECORDER_BLOCK_MS");
    qunsetenv("RIVELTA_RECORDER_NAME");
    seam(form).pattern().replaceRows(rowsWithChannelOneOnIn(2, 6));
    seam(form).pattern().setStopRow(4);
    QTest::keyClick(seam(form).speedTrack(), Qt::Key_End); // 1 ms: many ticks would follow
    seam(form).action("playAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_f->prompter.messages.isEmpty(), 20000);
    QVERIFY(!seam(form).engine().playing());
    QVERIFY(!seam(form).playButton()->isChecked());
    QCOMPARE(m_f->prompter.messages.size(), 1);
    const FakePrompter::Message &box = m_f->prompter.messages.first();
    QCOMPARE(box.caption, QStringLiteral("Rivelta"));
    QVERIFY2(box.text.contains(QLatin1String("\"Slow Rig\"")), qPrintable(box.text));
    // Captures the seconds with one decimal, for instance "1.2" from " took 1.2 s ". That value
    // still passes the check for at least 1.2.
    const QRegularExpressionMatch took =
        QRegularExpression(QStringLiteral(" took ([0-9]+\\.[0-9]) s ")).match(box.text);
    QVERIFY2(took.hasMatch(), qPrintable(box.text));
    QVERIFY2(took.captured(1).toDouble() >= 1.2, qPrintable(box.text));
    // No step followed the one that blocked.
    QCOMPARE(recorderLog().count(QLatin1String("datain 32 ")), 1);
}

void TestPlaybackWindow::destroyWhilePlaying()
{
    MainWindow &form = *m_f->form;
    usePlugin("BRX_Recorder.so");
    QTest::keyClick(seam(form).speedTrack(), Qt::Key_End);
    seam(form).action("playAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(recorderLog().count(QLatin1String("datain 32 ")) >= 3, 20000);
    // Destroys the window with its timer running. form refers into the fixture, so nothing below
    // may use it. The short wait then gives any tick still queued its chance to show up in the
    // log.
    m_f.reset();
    QTest::qWait(50);
    const QString log = recorderLog();
    const int done = log.indexOf(QLatin1String("done\n"));
    // Fails when "done" is missing (-1) and also when nothing was logged before it (0).
    QVERIFY(done > 0);
    QVERIFY2(!log.mid(done).contains(QLatin1String("datain")), "a tick ran after destruction began");
}

void TestPlaybackWindow::stepClampingTheStopRowAtItsControlPinsIt_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("stop row's control has the focus") << true;
    QTest::newRow("the grid has the focus") << false;
}

// A stop row of 9 typed into a pattern of five rows: the first step brings
// it to 3, and while the user is at its control that makes it theirs.
void TestPlaybackWindow::stepClampingTheStopRowAtItsControlPinsIt()
{
    QFETCH(bool, focused);
    MainWindow &form = *m_f->form;
    seam(form).pattern().replaceRows(rowsWithChannelOneOnIn(1, 5));
    seam(form).pattern().setStopRowTyped(9);
    // The cast gives both branches one common pointer type.
    QWidget *control = focused ? static_cast<QWidget *>(seam(form).stopSpin()) : seam(form).grid();
    control->setFocus();
    // Focus arrives with the window's activation, which may come later through the event loop. A
    // tick before that would test the wrong case.
    QTRY_VERIFY(control->hasFocus());
    seam(form).tick();
    // The rows are 0 to 4, and the stop row comes down from 9 to 3 wherever the focus is. The pin
    // alone depends on it.
    QCOMPARE(seam(form).pattern().stopRow(), 3);
    QCOMPARE(seam(form).pattern().stopPinned(), focused);
}

QTEST_MAIN(TestPlaybackWindow)
#include "tst_playback_window.moc"
