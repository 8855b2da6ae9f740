// SPDX-License-Identifier: GPL-3.0-or-later
// The Playback menu in the real window: Play and Stop from the keyboard, the
// Play button down while playing, Blackout and "Stop switches all lamps off"
// as the recording plugin sees them, and the speed in milliseconds a step.
#include "main_window_fixture.h"

#include "settings_names.h"
#include "settings_store.h"
#include "show_engine.h"
#include "track_bar.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

using namespace rivelta;

class TestPlaybackMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysPlayAndStop_data();
    void keysPlayAndStop();
    void playButtonStaysDownWhilePlaying();
    void blackoutWhileStopped();
    void stopLeavesLampsOrSwitchesThemOff_data();
    void stopLeavesLampsOrSwitchesThemOff();
    void stopLampsOffIsRemembered();
    void speedHintGivesTheStep();

private:
    QString recorderLog() const;
    void loadRecorderAndLightRowOne();

    // Declared before m_f, so the directory is removed only after the window is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_f;
};

void TestPlaybackMenu::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("RIVELTA_RECORDER_CHANNELS", "8");
}

void TestPlaybackMenu::init()
{
    // The log of the test before is removed, and the path is set before the window exists, so the
    // recorder finds it whenever it is loaded.
    QFile::remove(m_dir.filePath("recorder.log"));
    qputenv("RIVELTA_RECORDER_LOG", m_dir.filePath("recorder.log").toUtf8());
    m_f = std::make_unique<MainWindowFixture>();
}

void TestPlaybackMenu::cleanup()
{
    m_f.reset();
}

QString TestPlaybackMenu::recorderLog() const
{
    QFile f(m_dir.filePath("recorder.log"));
    // A log that does not exist reads as empty text, so after removing it a test can take that as
    // nothing sent.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The recorder in slot 1 and channel 1 on in the only step row, sent once.
void TestPlaybackMenu::loadRecorderAndLightRowOne()
{
    // The load action takes its file from the prompter, so the path has to be queued before
    // trigger().
    m_f->prompter.files << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/BRX_Recorder.so");
    seam(*m_f->form).action("pluginLoadAction")->trigger();
    QCOMPARE(seam(*m_f->form).pluginHost().count(), 1);
    m_f->click(0, 1);
    seam(*m_f->form).tick();
    QVERIFY(recorderLog().endsWith(QLatin1String("datain 32 0\n")));
    QVERIFY(recorderLog().contains(QLatin1String("datain 1 1\n")));
    // What the load and the tick sent is thrown away, so the callers' comparisons see just what
    // their own action sends.
    QFile::remove(m_dir.filePath("recorder.log"));
}

void TestPlaybackMenu::keysPlayAndStop_data()
{
    QTest::addColumn<QKeySequence>("stopKey");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Shift+F5") << QKeySequence(Qt::SHIFT | Qt::Key_F5);
}

void TestPlaybackMenu::keysPlayAndStop()
{
    QFETCH(QKeySequence, stopKey);
    MainWindow &form = *m_f->form;
    // The keys have to work while the grid has the focus, where a key could also move the current
    // cell or draw. The cell and the modified flag at the end show that the grid took none of
    // them.
    QVERIFY(m_f->grid()->hasFocus());
    QTest::keySequence(&form, QKeySequence(Qt::Key_F5));
    QVERIFY(seam(form).engine().playing());
    QTest::keySequence(&form, stopKey);
    QVERIFY(!seam(form).engine().playing());
    QCOMPARE(m_f->grid()->currentCell(), QPoint(0, 0)); // the keys drew nothing
    QVERIFY(!seam(form).pattern().modified());
}

void TestPlaybackMenu::playButtonStaysDownWhilePlaying()
{
    MainWindow &form = *m_f->form;
    QVERIFY(!seam(form).playButton()->isChecked());
    QTest::mouseClick(seam(form).playButton(), Qt::LeftButton);
    QVERIFY(seam(form).playButton()->isChecked());
    QTest::mouseClick(seam(form).playButton(), Qt::LeftButton); // a second click keeps playing
    QVERIFY(seam(form).playButton()->isChecked());
    QVERIFY(seam(form).engine().playing());
    // Play is no toggle: its menu item shows no check, and a change of the
    // action leaves the button down.
    QAction *play = seam(form).action("playAction");
    QVERIFY(!play->isCheckable());
    // Each setEnabled() that changes the state makes the action emit changed(), the signal on
    // which a tool button tied to an action updates itself, so this could lift a button that is
    // held down separately.
    play->setEnabled(false);
    play->setEnabled(true);
    QVERIFY(seam(form).playButton()->isChecked());
    seam(form).action("stopAction")->trigger();
    QVERIFY(!seam(form).playButton()->isChecked());
}

void TestPlaybackMenu::blackoutWhileStopped()
{
    loadRecorderAndLightRowOne();
    MainWindow &form = *m_f->form;
    QVERIFY(!seam(form).engine().playing());
    const int position = seam(form).engine().transport().playPosition();
    seam(form).action("blackoutAction")->trigger();
    // Slot 1's own channels, then 1 to 32, every one 0.
    QString expected;
    // Comparing the whole log also catches a wrong order, a channel sent twice and anything beyond
    // the 8 + 32 = 40 lines.
    for (int c = 1; c <= 8; ++c)
        expected += QStringLiteral("datain %1 0\n").arg(c);
    for (int c = 1; c <= 32; ++c)
        expected += QStringLiteral("datain %1 0\n").arg(c);
    QCOMPARE(recorderLog(), expected);
    QCOMPARE(seam(form).engine().transport().playPosition(), position);
    QVERIFY(!seam(form).engine().playing());
}

void TestPlaybackMenu::stopLeavesLampsOrSwitchesThemOff_data()
{
    QTest::addColumn<bool>("lampsOff");
    QTest::newRow("as designed: last row stays lit") << false;
    QTest::newRow("all lamps off") << true;
}

void TestPlaybackMenu::stopLeavesLampsOrSwitchesThemOff()
{
    QFETCH(bool, lampsOff);
    loadRecorderAndLightRowOne();
    MainWindow &form = *m_f->form;
    QVERIFY(!seam(form).action("stopLampsOffAction")->isChecked()); // off by default
    if (lampsOff)
        seam(form).action("stopLampsOffAction")->trigger();
    seam(form).action("stopAction")->trigger();
    const QString log = recorderLog();
    // 40 is the recorder's own 8 channels plus 1 to 32, as in blackoutWhileStopped(). The space
    // before the digit limits the match to values, so "datain 10 0" counts once. With the option
    // off no zeros are expected, and the lamps keep the last values sent.
    QCOMPARE(log.count(QLatin1String(" 0\n")), lampsOff ? 40 : 0);
    QVERIFY(!log.contains(QLatin1String(" 1\n")));
}

void TestPlaybackMenu::stopLampsOffIsRemembered()
{
    seam(*m_f->form).action("stopLampsOffAction")->trigger();
    // Kept for the comparison at the end: both windows and the store must have used the same
    // settings directory.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // The first window has to be destroyed before the store is opened. The rest of m_f stays, as
    // the second window still needs its prompter.
    m_f->form.reset(); // writes the settings
    {
        SettingsStore store;
        QVERIFY(store.openKey(settings::kKeyPath, true));
        QCOMPARE(store.readInteger(settings::kStopLampsOff), 1);
    }
    MainWindow again(&m_f->prompter);
    QVERIFY(seam(again).action("stopLampsOffAction")->isChecked());
    // Another option is still off, so the stored 1 did not switch on this menu item as well.
    QVERIFY(!seam(again).action("keepTimeAction")->isChecked());
    QCOMPARE(qgetenv("XDG_CONFIG_HOME"), config);
}

void TestPlaybackMenu::speedHintGivesTheStep()
{
    MainWindow &form = *m_f->form;
    // The designed interval holds until the speed is moved.
    QCOMPARE(seam(form).speedTrack()->toolTip(), QStringLiteral("Set the speed of the animation (100 ms a step)"));
    // End takes the control to its fastest setting, and the hint must follow at once, without
    // playing.
    QTest::keyClick(seam(form).speedTrack(), Qt::Key_End);
    QCOMPARE(seam(form).speedTrack()->toolTip(), QStringLiteral("Set the speed of the animation (1 ms a step)"));
}

QTEST_MAIN(TestPlaybackMenu)
#include "tst_playback_menu.moc"
