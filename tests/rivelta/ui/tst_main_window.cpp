// The main window as built: its components at their places, hints, tab order,
// menus, dialogs, the status-bar layout, errors, exit, and the bindings between
// the pattern and the toolbar controls.
#include "main_window_fixture.h"
#include "error.h"
#include "paint_box.h"
#include "spin_edit.h"
#include "track_bar.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace rivelta;

// Each test builds its own window through MainWindowFixture, so no state passes from one to the
// next. The layout, menu and dialog tests only compare the built components with fixed values. The
// later ones send keys and clicks or call the pattern's setters, then read the other side: a
// pattern change must reach the controls, and a user's change must reach the pattern. The
// fixture's prompter stands in for message boxes and records them, so errors and questions can be
// checked without anything blocking.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void windowBoundsAndCaption();
    void toolbarPlaces_data();
    void toolbarPlaces();
    void wideningKeepsTheToolbarInPlace();
    void statusBarLayout_data();
    void statusBarLayout();
    void hintsOnlyWhereDesigned();
    void tabOrderAndFocus();
    void mainMenu_data();
    void mainMenu();
    void popupMenus();
    void fileDialogs();
    void newWindowState();
    void errorBox_data();
    void errorBox();
    void exitClosesWithoutAsking();
    void patternDrivesTheToolbar();
    void typingIntoStopSpinPinsTheStopRow();
    void focusLossClampsTheStartRow();
    void destructionFreesThePattern();
};

void TestMainWindow::windowBoundsAndCaption()
{
    MainWindowFixture f;
    QCOMPARE(f.form->objectName(), QString("MainForm"));
    QCOMPARE(f.form->windowTitle(), QString("Rivelta"));
    // Bounds and the minimum size count the frame.
    QCOMPARE(f.form->outerBounds(), QRect(200, 110, 514, 370));
    QCOMPARE(f.form->frameGeometry(), QRect(200, 110, 514, 370));
    // frameGeometry() counts the frame and size() does not, so the difference is what the frame
    // adds on both sides together.
    const QSize frame = f.form->frameGeometry().size() - f.form->size();
    QCOMPARE(f.form->minimumSize() + frame, QSize(480, 151));
    // Both sides are below the minimum, so resize() raises them to it, and the outer size becomes
    // 480 by 151.
    f.form->resize(300, 100);
    QCOMPARE(f.form->frameGeometry().size(), QSize(480, 151));
}

void TestMainWindow::toolbarPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(5, 4, 25, 25);
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(35, 4, 25, 25);
    QTest::newRow("SpeedButton3") << "SpeedButton3" << QRect(65, 4, 25, 25);
    QTest::newRow("SpeedTrack") << "SpeedTrack" << QRect(96, 4, 225, 22);
    QTest::newRow("Label1") << "Label1" << QRect(324, 10, 22, 13);
    QTest::newRow("StartSpin") << "StartSpin" << QRect(349, 6, 44, 22);
    QTest::newRow("Label2") << "Label2" << QRect(396, 10, 22, 13);
    QTest::newRow("StopSpin") << "StopSpin" << QRect(421, 6, 44, 22);
}

void TestMainWindow::toolbarPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    MainWindowFixture f;
    auto *w = f.form->Panel1->findChild<QWidget *>(name);
    QVERIFY(w);
    // findChild() also finds nested widgets, while geometry() is relative to the direct parent.
    // The places in the table hold only if that parent is the panel.
    QCOMPARE(w->parentWidget(), f.form->Panel1);
    QCOMPARE(w->geometry(), geometry);
}

void TestMainWindow::wideningKeepsTheToolbarInPlace()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    QCOMPARE(m.Panel1->height(), 41);
    QCOMPARE(m.StatusBar1->height(), 19);
    // QRect::bottom() is the last row inside the rectangle, so the neighbour below starts at
    // bottom() + 1. The two checks together leave no gap and no overlap between panel, grid and
    // status bar.
    QCOMPARE(m.TheGrid->geometry().top(), m.Panel1->geometry().bottom() + 1);
    QCOMPARE(m.TheGrid->geometry().bottom() + 1, m.StatusBar1->geometry().top());
    const int gridWidth = m.TheGrid->width();
    // The additional width must go to the grid in full, while the panel's buttons, track bar and
    // spins keep their places.
    m.resize(m.width() + 200, m.height() + 50);
    QCOMPARE(m.TheGrid->width(), gridWidth + 200);
    QCOMPARE(m.Panel1->width(), m.width());
    // The casts give the list one element type; the members are of different widget classes.
    for (QWidget *full : {static_cast<QWidget *>(m.Bevel1), static_cast<QWidget *>(m.Bevel2),
                          static_cast<QWidget *>(m.PaintBox)})
        QCOMPARE(full->width(), m.Panel1->width());
    QCOMPARE(m.Bevel1->geometry(), QRect(0, 0, m.width(), 2));
    QCOMPARE(m.Bevel2->geometry(), QRect(0, 30, m.width(), 2));
    // The paint box fills the rest of the panel: it starts under the second bevel at 30 + 2 = 32
    // and ends at 32 + 9 = 41, the panel's height.
    QCOMPARE(m.PaintBox->geometry(), QRect(0, 32, m.width(), 9));
    QCOMPARE(m.SpeedTrack->geometry(), QRect(96, 4, 225, 22));
    QCOMPARE(m.StopSpin->geometry(), QRect(421, 6, 44, 22));
}

void TestMainWindow::statusBarLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("designed") << 514;
    QTest::newRow("minimum") << 480;
    QTest::newRow("wide") << 1000;
}

void TestMainWindow::statusBarLayout()
{
    QFETCH(int, width);
    MainWindowFixture f;
    // resize() sets the width inside the frame, which is also the width the status bar gets.
    f.form->resize(width, f.form->height());
    const StatusBar *bar = f.form->StatusBar1;
    QCOMPARE(bar->width(), width);
    // The first panel takes what is left over: at 514 it is 514 - 50 - 40 = 424 wide, at the
    // minimum of 480 it is 390.
    QCOMPARE(bar->panelWidth(0), width - 50 - 40);
    QCOMPARE(bar->panelWidth(1), 50);
    // The readout takes the rightmost 90 pixels.
    QCOMPARE(bar->panelRect(1).left(), width - 90);
    // The second panel's nominal width is 50, but its rectangle runs on to the window's edge and
    // so covers the other 40 pixels too. At 514 it spans 424 to 513.
    QCOMPARE(bar->panelRect(1).right(), width - 1);
}

void TestMainWindow::hintsOnlyWhereDesigned()
{
    MainWindowFixture f;
    const QMap<QString, QString> hints{
        {"SpeedButton1", "Output the pattern to your sparkets"},
        {"SpeedButton2", "Stop"},
        {"SpeedButton3", "Open Lite Pattern..."},
        {"SpeedTrack", "Set the speed of the animation"},
        {"StartSpin", "Set the starting row for the animation"},
        {"StopSpin", "Set the ending row for the animation"},
    };
    // Whole maps are compared, so a hint on a widget that should have none fails just as a missing
    // one does. A widget without an object name would turn up under an empty key.
    QMap<QString, QString> found;
    // findChildren() leaves out the window itself, so its hint is added separately.
    if (!f.form->toolTip().isEmpty())
        found.insert("MainForm", f.form->toolTip());
    for (QWidget *w : f.form->findChildren<QWidget *>())
        if (!w->toolTip().isEmpty())
            found.insert(w->objectName(), w->toolTip());
    QCOMPARE(found, hints);
}

void TestMainWindow::tabOrderAndFocus()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    QCOMPARE(QApplication::focusWidget(), m.TheGrid);
    QCOMPARE(m.TheGrid->currentCell(), QPoint(0, 0));
    for (QWidget *w : {static_cast<QWidget *>(m.SpeedButton1), static_cast<QWidget *>(m.SpeedButton2),
                       static_cast<QWidget *>(m.SpeedButton3), static_cast<QWidget *>(m.Label1),
                       static_cast<QWidget *>(m.Label2), static_cast<QWidget *>(m.PaintBox),
                       static_cast<QWidget *>(m.Bevel1), static_cast<QWidget *>(m.Bevel2)})
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    // Tab must leave the grid at once and not step from cell to cell.
    QTest::keyClick(m.TheGrid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m.SpeedTrack);
    QTest::keyClick(m.SpeedTrack, Qt::Key_Tab);
    QVERIFY(m.StartSpin->hasFocus());
    // Sent to whatever holds the focus, so the key starts where a real one would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(m.StopSpin->hasFocus());
    QCOMPARE(m.TheGrid->currentCell(), QPoint(0, 0)); // Tab selected nothing
    // Walking through the controls is not an edit, even though the spins gain and lose the focus
    // on the way.
    QVERIFY(!m.pattern().modified());
}

void TestMainWindow::mainMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<bool>>("enabled");
    // Object names do not follow the captions: N1 is Save, Exit1 is the separator and Exit2 is
    // Exit. Code that looks up an action by name relies on these, so names and captions are
    // compared separately.
    QTest::newRow("File") << "File1" << QStringList{"New1", "Open1", "N1", "SaveAs1", "Exit1", "Exit2"}
                          << QStringList{"&New", "&Open...", "&Save", "Save &As...", "", "E&xit"}
                          << QList<bool>{true, true, true, true, true, true};
    // In a new window only loading is possible; configuring and unloading are disabled. A
    // separator counts as enabled.
    QTest::newRow("Hardware Output") << "BRXP2"
                                     << QStringList{"Load1", "Configure1", "Unload1", "N2", "GetBRXPs1"}
                                     << QStringList{"&Load BRXP...", "&Configure BRXP...", "&Unload BRXP", "",
                                                    "> Get &BRXPs >"}
                                     << QList<bool>{true, false, false, true, true};
}

void TestMainWindow::mainMenu()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    QFETCH(QList<bool>, enabled);
    MainWindowFixture f;
    TMainForm &m = *f.form;
    QCOMPARE(m.menuBar(), m.TheMenu);
    QCOMPARE(m.TheMenu->actions().size(), 2);
    QCOMPARE(m.TheMenu->actions().at(0)->text(), QString("&File"));
    QCOMPARE(m.TheMenu->actions().at(1)->text(), QString("&Hardware Output"));
    auto *sub = m.TheMenu->findChild<QMenu *>(menu);
    QVERIFY(sub);
    const QList<QAction *> items = sub->actions();
    // Also keeps the loop below within the lists, which have the same length in each data row.
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        // An empty caption marks a separator, and the check works both ways: a command without a
        // caption fails too.
        QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
        QCOMPARE(items[i]->isEnabled(), enabled[i]);
    }
}

void TestMainWindow::popupMenus()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    QList<QAction *> items = m.ChPopup->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0], m.Enabled1);
    QCOMPARE(m.Enabled1->text(), QString("Enabled"));
    QVERIFY(m.Enabled1->isCheckable());
    QCOMPARE(items[1], m.BRXP1);
    QCOMPARE(m.BRXP1->text(), QString("BRXP"));
    // For an action this is its own visible flag, not whether it is on screen, so it can be read
    // while the menu is closed.
    QVERIFY(!m.BRXP1->isVisible());
    QCOMPARE(m.BRXP1->menu()->actions().size(), 1);
    QCOMPARE(items[2], m.Channel1);
    QVERIFY(!m.Channel1->isVisible());
    const QList<QAction *> channels = m.Channel1->menu()->actions();
    QCOMPARE(channels.size(), 33);
    for (int k = 1; k <= 32; ++k) {
        QCOMPARE(channels[k - 1]->text(), QString::number(k));
        QCOMPARE(channels[k - 1]->objectName(), QString("N%11").arg(k));
        // Columns hold eight channels each: 1 to 8, 9 to 16, 17 to 24 and 25 to 32. Other, the
        // 33rd entry, opens a fifth column.
        QCOMPARE(channels[k - 1]->property("columnBreak").toBool(), k == 9 || k == 17 || k == 25);
    }
    QCOMPARE(channels[32], m.Other1);
    QCOMPARE(m.Other1->text(), QString("&Other..."));
    QVERIFY(m.Other1->property("columnBreak").toBool());

    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(m.RowPopup->actions(), (QList<QAction *>{m.SetStart1, m.SetStop1}));
    QCOMPARE(m.SetStart1->text(), QString("Set as &Start"));
    QCOMPARE(m.SetStop1->text(), QString("Set as S&top"));
}

void TestMainWindow::fileDialogs()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    using Mode = FileDialogState::Mode;
    QCOMPARE(m.OpenBRXPDlg.mode, Mode::Open);
    QCOMPARE(m.OpenBRXPDlg.title, QString("Open BRXP"));
#if defined(Q_OS_WIN)
    // The filter follows the platform's extension for shared libraries; the rest of its text is
    // the same everywhere.
    const QString plugins = "Brillox Output Plugins (BRX_*.dll)";
#elif defined(Q_OS_MACOS)
    const QString plugins = "Brillox Output Plugins (BRX_*.dylib)";
#else
    const QString plugins = "Brillox Output Plugins (BRX_*.so)";
#endif
    QCOMPARE(m.OpenBRXPDlg.nameFilters, (QStringList{plugins, "All Files (*)"}));
    // The suffix differs by platform as well, so only its presence is checked.
    QVERIFY(!m.OpenBRXPDlg.defaultSuffix.isEmpty());
    QCOMPARE(m.OpenLTPDlg.mode, Mode::Open);
    QCOMPARE(m.OpenLTPDlg.title, QString("Open Lite Pattern file"));
    // Only the start is compared, which leaves room for more patterns after *.LTP.
    QVERIFY(m.OpenLTPDlg.nameFilters.at(0).startsWith("Lite Pattern Files (*.LTP"));
    QCOMPARE(m.OpenLTPDlg.nameFilters.at(1), QString("All Files (*)"));
    QCOMPARE(m.OpenLTPDlg.defaultSuffix, QString("LTP"));
    QCOMPARE(m.SaveLTPDlg.mode, Mode::Save);
    QCOMPARE(m.SaveLTPDlg.title, QString("Save Lite Pattern file"));
    // Here "files" is in lower case, unlike in the open dialog's filter, and the comparison is
    // case-sensitive.
    QVERIFY(m.SaveLTPDlg.nameFilters.at(0).startsWith("Lite Pattern files (*.LTP"));
    QCOMPARE(m.SaveLTPDlg.defaultSuffix, QString("LTP"));
    QVERIFY(m.CurrentFileName.isEmpty());
}

void TestMainWindow::newWindowState()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    // Rows count from 0, so these are rows 0 and 1, and both spins point at row 1.
    QCOMPARE(m.TheGrid->rowCount(), 2);
    QCOMPARE(m.pattern().rowCount(), 2);
    QCOMPARE(m.StartSpin->value(), 1);
    QCOMPARE(m.StopSpin->value(), 1);
    // The control and the pattern are read separately, to show that they start out in agreement.
    QCOMPARE(m.SpeedTrack->value(), 700);
    QCOMPARE(m.pattern().speed(), 700);
    // Filling the controls at start-up must not count as an edit, or closing an untouched window
    // would ask about saving.
    QVERIFY(!m.pattern().modified());
    QCOMPARE(f.readout(), QString());
    QCOMPARE(m.StatusBar1->panelText(0), QString());
    QCOMPARE(m.rememberedRow(), 0);
    QCOMPARE(m.rememberedChannel(), 0);
    QVERIFY(f.prompter.messages.isEmpty());
}

// A full stop is added only after a final letter or digit: "Error 5" becomes "Error 5.", while a
// text ending in a full stop, quote, parenthesis or blank is shown as it is.
void TestMainWindow::errorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot open file" << "Cannot open file.";
    QTest::newRow("digit") << "Error 5" << "Error 5.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("quote") << "Bad value \"x\"" << "Bad value \"x\"";
    QTest::newRow("parenthesis") << "Failed (3)" << "Failed (3)";
    QTest::newRow("blank") << "Trailing " << "Trailing ";
}

void TestMainWindow::errorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    MainWindowFixture f;
    // guarded() must catch the program's own Error and standard exceptions alike and show one box
    // for each. An exception that got through would end the test here.
    f.form->guarded([&] { throw Error(message); });
    f.form->guarded([&] { throw std::runtime_error(message.toStdString()); });
    QCOMPARE(f.prompter.messages.size(), 2);
    for (const auto &box : f.prompter.messages) {
        QCOMPARE(box.caption, QString("Rivelta"));
        QCOMPARE(box.text, shown);
        QCOMPARE(box.icon, Prompter::Icon::Error);
    }
}

// (With the modified flag set, Exit asks the save question first: the file
// commands' tests cover that.)
void TestMainWindow::exitClosesWithoutAsking()
{
    MainWindowFixture f;
    QVERIFY(!f.pattern().modified());
    f.form->Exit2->trigger();
    QVERIFY(!f.form->isVisible());
    QVERIFY(f.prompter.questions.isEmpty());
}

void TestMainWindow::patternDrivesTheToolbar()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    QSignalSpy trackChanged(m.SpeedTrack, &TrackBar::changed);
    // The spin does not go below 1, so row 0 in the pattern is shown as 1.
    f.pattern().setStartRow(0);
    QCOMPARE(m.StartSpin->value(), 1);
    f.pattern().setStartRow(12);
    QCOMPARE(m.StartSpin->value(), 12);
    // Above the spin's upper limit, so the limit is shown instead.
    f.pattern().setStopRow(20000000);
    QCOMPARE(m.StopSpin->value(), 9999999);
    // Cleared after the row changes, so the flag read below tells about setSpeed() alone.
    f.pattern().setModified(false);
    // Beyond the track bar's maximum of 800, where the handle stops. The pattern is not marked as
    // modified by this.
    f.pattern().setSpeed(950);
    QCOMPARE(m.SpeedTrack->value(), 800);
    QCOMPARE(trackChanged.count(), 0); // set by the program: no change handling
    QVERIFY(!f.pattern().modified());
    // A user move of the track bar is the pattern's speed at once.
    m.SpeedTrack->setFocus();
    // The key counts from the bar's own 800 and not from the 950 set above, so the pattern gets
    // 800 - 1 = 799.
    QTest::keyClick(m.SpeedTrack, Qt::Key_Left);
    QCOMPARE(f.pattern().speed(), 799);
    QCOMPARE(trackChanged.count(), 1);
}

void TestMainWindow::typingIntoStopSpinPinsTheStopRow()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    m.StopSpin->setFocus();
    QVERIFY(m.StopSpin->hasFocus());
    // The typed digit must replace the 1 shown, not join it to make a two-digit number.
    m.StopSpin->selectAll();
    // No Enter and no loss of focus follows: the pattern must have the new stop row after the
    // keystroke itself.
    QTest::keyClicks(m.StopSpin, "4");
    QCOMPARE(f.pattern().stopRow(), 4);
    QVERIFY(f.pattern().stopPinned());
    QVERIFY(f.pattern().modified());
    // The pinned stop row stays when a row is appended.
    f.grid()->setFocus();
    // Row 1 is the last row, and drawing in it appends another, so the count goes from 2 to 3.
    // Stop row 4 still lies past the end and must not be pulled back.
    f.click(0, 1);
    QCOMPARE(f.pattern().rowCount(), 3);
    QCOMPARE(f.pattern().stopRow(), 4);
    QCOMPARE(m.StopSpin->value(), 4);
}

void TestMainWindow::focusLossClampsTheStartRow()
{
    MainWindowFixture f;
    TMainForm &m = *f.form;
    m.StartSpin->setFocus();
    m.StartSpin->selectAll();
    // Zero is below the first permitted start row, yet it has to be accepted for as long as the
    // field is being edited.
    QTest::keyClicks(m.StartSpin, "0");
    QCOMPARE(f.pattern().startRow(), 0); // while typing
    // The pattern's change must not write back into the field while the user types. When the
    // program sets row 0, the spin shows 1 instead.
    QCOMPARE(m.StartSpin->text(), QString("0"));
    m.TheGrid->setFocus();
    // The correction reaches both sides: the pattern's row and the text in the field.
    QCOMPARE(f.pattern().startRow(), 1);
    QCOMPARE(m.StartSpin->text(), QString("1"));
}

void TestMainWindow::destructionFreesThePattern()
{
    MainWindowFixture f;
    QVERIFY(f.form->hasPattern());
    // Called directly, ahead of the window's own destruction, so that the window still exists
    // without its pattern and can be painted in that state.
    f.form->FormDestroy();
    QVERIFY(!f.form->hasPattern());
    // The grid draws nothing once the pattern is gone.
    QImage image(f.viewport()->size(), QImage::Format_RGB32);
    // render() runs the paint code at once, without waiting for a paint event.
    f.viewport()->render(&image);
    // The destructor has to cope with a pattern that is already freed.
    f.form.reset();
    // The prompter belongs to the fixture and outlives the window, so it can still be read here.
    QVERIFY(f.prompter.messages.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
