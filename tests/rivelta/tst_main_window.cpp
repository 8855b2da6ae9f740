// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built: its components at their places, hints, tab order,
// menus, dialogs, the status-bar layout, errors, exit, and the bindings between
// the pattern and the toolbar controls.
#include "main_window_fixture.h"
#include "error.h"
#include "output_strip_widget.h"
#include "spin_edit.h"
#include "track_bar.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace rivelta;

// Compares a freshly built main window with fixed expected values, then drives it through the
// pattern, actions and key events and reads the result back. Test functions each build their own
// MainWindowFixture, so no state passes from one to the next and they can run in any order. The
// fixture owns the window and supplies the prompter that collects messages and questions, while
// seam() gives the tests the window's inner widgets, actions and pattern. Where a function has a
// partner ending in _data, the test framework runs it once per data row, with a new window for
// each row.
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
    void toolbarButtonsAreMenuCommands_data();
    void toolbarButtonsAreMenuCommands();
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

// The window's own size leaves the frame out, so the test measures the frame as the difference
// between frameGeometry and size, and adds it to the minimum before comparing. The expected
// numbers therefore hold whatever frame the platform draws.
void TestMainWindow::windowBoundsAndCaption()
{
    MainWindowFixture f;
    QCOMPARE(f.form->objectName(), QString("mainWindow"));
    QCOMPARE(f.form->windowTitle(), QString("Rivelta"));
    // Bounds and the minimum size count the frame.
    QCOMPARE(f.form->outerBounds(), QRect(200, 110, 514, 370));
    QCOMPARE(f.form->frameGeometry(), QRect(200, 110, 514, 370));
    const QSize frame = f.form->frameGeometry().size() - f.form->size();
    QCOMPARE(f.form->minimumSize() + frame, QSize(480, 151));
    // Qt raises a size below the minimum instead of refusing it, so asking for 300 x 100 must end
    // at exactly 480 x 151 with the frame counted.
    f.form->resize(300, 100);
    QCOMPARE(f.form->frameGeometry().size(), QSize(480, 151));
}

// Places are relative to the toolbar, as x, y, width, height. The three buttons stand 30 pixels
// apart and are 25 wide, which leaves gaps of 5. The two label and spin pairs repeat at a distance
// of 72: the labels at 324 and 396, the spins at 349 and 421. Moving one control of a pair means
// moving its neighbours to keep these gaps.
void TestMainWindow::toolbarPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("playButton") << "playButton" << QRect(5, 4, 25, 25);
    QTest::newRow("stopButton") << "stopButton" << QRect(35, 4, 25, 25);
    QTest::newRow("openButton") << "openButton" << QRect(65, 4, 25, 25);
    QTest::newRow("speedTrack") << "speedTrack" << QRect(96, 4, 225, 22);
    QTest::newRow("startLabel") << "startLabel" << QRect(324, 10, 22, 13);
    QTest::newRow("startSpin") << "startSpin" << QRect(349, 6, 44, 22);
    QTest::newRow("stopLabel") << "stopLabel" << QRect(396, 10, 22, 13);
    QTest::newRow("stopSpin") << "stopSpin" << QRect(421, 6, 44, 22);
}

// findChild searches all levels, so the parent is checked as well: geometry is relative to the
// direct parent, and the expected rectangle would mean something else for a control nested deeper
// in the toolbar.
void TestMainWindow::toolbarPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    MainWindowFixture f;
    auto *w = seam(*f.form).part<QFrame>("toolbar")->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), seam(*f.form).part<QFrame>("toolbar"));
    QCOMPARE(w->geometry(), geometry);
}

// Checks first that toolbar, grid and status bar are stacked without a gap, then that extra width
// goes to the grid, the lines and the output strip while the controls stay where they were.
// QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1 when two
// neighbours are compared.
void TestMainWindow::wideningKeepsTheToolbarInPlace()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QCOMPARE(seam(m).part<QFrame>("toolbar")->height(), 41);
    QCOMPARE(seam(m).statusBar()->height(), 19);
    QCOMPARE(seam(m).grid()->geometry().top(), seam(m).part<QFrame>("toolbar")->geometry().bottom() + 1);
    QCOMPARE(seam(m).grid()->geometry().bottom() + 1, seam(m).statusBar()->geometry().top());
    const int gridWidth = seam(m).grid()->width();
    // Growing the height too shows that the toolbar's inner heights do not stretch: the strip line
    // still starts at 30 and is 2 high, and the output strip fills 32 to 40, which adds up to the
    // toolbar's 41 pixels.
    m.resize(m.width() + 200, m.height() + 50);
    QCOMPARE(seam(m).grid()->width(), gridWidth + 200);
    QCOMPARE(seam(m).part<QFrame>("toolbar")->width(), m.width());
    for (const char *full : {"topLine", "stripLine", "outputStrip"})
        QCOMPARE(seam(m).part<QWidget>(full)->width(), seam(m).part<QFrame>("toolbar")->width());
    QCOMPARE(seam(m).part<QFrame>("topLine")->geometry(), QRect(0, 0, m.width(), 2));
    QCOMPARE(seam(m).part<QFrame>("stripLine")->geometry(), QRect(0, 30, m.width(), 2));
    QCOMPARE(seam(m).outputStrip()->geometry(), QRect(0, 32, m.width(), 9));
    QCOMPARE(seam(m).speedTrack()->geometry(), QRect(96, 4, 225, 22));
    QCOMPARE(seam(m).stopSpin()->geometry(), QRect(421, 6, 44, 22));
}

// Client widths, which the test passes straight to resize(). The wide row shows that the first
// panel takes up the extra space, while the second keeps its 50 pixels.
void TestMainWindow::statusBarLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("designed") << 514;
    QTest::newRow("minimum") << 480;
    QTest::newRow("wide") << 1000;
}

// The first panel gets what is left after 50 pixels for the second panel and 40 more. At a width
// of 514 that is 424 for the first panel. The second panel's rectangle then runs from 424 to 513,
// so it covers its own 50 pixels and the 40 beyond them.
void TestMainWindow::statusBarLayout()
{
    QFETCH(int, width);
    MainWindowFixture f;
    f.form->resize(width, f.form->height());
    const StatusBar *bar = seam(*f.form).statusBar();
    QCOMPARE(bar->width(), width);
    QCOMPARE(bar->panelWidth(0), width - 50 - 40);
    QCOMPARE(bar->panelWidth(1), 50);
    // The readout takes the rightmost 90 pixels.
    QCOMPARE(bar->panelRect(1).left(), width - 90);
    QCOMPARE(bar->panelRect(1).right(), width - 1);
}

// Collects every hint in the window and compares the whole map, so a missing hint, a changed text
// and a hint on an unexpected widget all fail. A new hint on a main window control needs an entry
// here. The map is keyed by object name, so two hinted widgets with the same name would count as
// one, the later replacing the earlier.
void TestMainWindow::hintsOnlyWhereDesigned()
{
    MainWindowFixture f;
    const QMap<QString, QString> hints{
        {"playButton", "Output the pattern to your sparkets"},
        {"stopButton", "Stop"},
        {"openButton", "Open Lite Pattern..."},
        {"speedTrack", "Set the speed of the animation (100 ms a step)"},
        {"startSpin", "Set the starting row for the animation"},
        {"stopSpin", "Set the ending row for the animation"},
    };
    QMap<QString, QString> found;
    if (!f.form->toolTip().isEmpty())
        found.insert("mainWindow", f.form->toolTip());
    // The rig preview is a window of its own, with hints of its own.
    for (QWidget *w : f.form->findChildren<QWidget *>())
        if (!w->toolTip().isEmpty() && !seam(*f.form).rigDock().isAncestorOf(w))
            found.insert(w->objectName(), w->toolTip());
    QCOMPARE(found, hints);
}

// Pairs of object names, a toolbar button and the action it must carry.
void TestMainWindow::toolbarButtonsAreMenuCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::newRow("Play") << "playButton"
                          << "playAction";
    QTest::newRow("Stop") << "stopButton"
                          << "stopAction";
    QTest::newRow("Open") << "openButton"
                          << "openAction";
}

// One command whichever the user takes: the button triggers the menu's action
// and shows its icon; the menu item shows no icon.
void TestMainWindow::toolbarButtonsAreMenuCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    MainWindowFixture f;
    auto *b = seam(*f.form).part<QToolButton>(button);
    QAction *a = seam(*f.form).action(command);
    QCOMPARE(b->defaultAction(), a);
    QVERIFY(!b->icon().isNull());
    QVERIFY(!a->isIconVisibleInMenu());
    // The spy listens to the action, not the button, so a count of 1 shows that the click went
    // through the shared command. A second connection from the button that also triggered the
    // action would make it 2.
    QSignalSpy triggered(a, &QAction::triggered);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
}

// Walks the focus chain with real Tab keys: grid, speed track, start spin, stop spin. The widgets
// in the list must refuse the focus, because one that accepted it by Tab could break into this
// chain. Adding a focusable control to the toolbar changes the order checked here.
void TestMainWindow::tabOrderAndFocus()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QCOMPARE(QApplication::focusWidget(), seam(m).grid());
    QCOMPARE(seam(m).grid()->currentCell(), QPoint(0, 0));
    for (const char *name :
         {"playButton", "stopButton", "openButton", "startLabel", "stopLabel", "outputStrip", "topLine", "stripLine"})
        QCOMPARE(seam(m).part<QWidget>(name)->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(seam(m).grid(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), seam(m).speedTrack());
    QTest::keyClick(seam(m).speedTrack(), Qt::Key_Tab);
    // hasFocus() follows a focus proxy, which comparing with focusWidget() would not. The next Tab
    // is sent to whichever widget really holds the focus, so the test does not depend on how the
    // spin control is put together inside.
    QVERIFY(seam(m).startSpin()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(seam(m).stopSpin()->hasFocus());
    QCOMPARE(seam(m).grid()->currentCell(), QPoint(0, 0)); // Tab selected nothing
    QVERIFY(!seam(m).pattern().modified());
}

// The three lists run in parallel, with one entry per menu item in menu order. An empty name with
// an empty caption stands for a separator, and its enabled entry is true because a separator is an
// enabled action by default. The states are those of a new window: Undo and Redo are off, the
// other editing commands on. A new menu item needs an entry in all three lists.
void TestMainWindow::mainMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("File") << "fileMenu"
                          << QStringList{"newAction", "openAction", "saveAction", "saveAsAction", "", "exitAction"}
                          << QStringList{"&New", "&Open...", "&Save", "Save &As...", "", "E&xit"}
                          << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("Edit") << "editMenu"
                          << QStringList{"undoAction",
                                         "redoAction",
                                         "",
                                         "editInsertRowAction",
                                         "editDeleteRowsAction",
                                         "editDuplicateRowsAction",
                                         "editClearRowsAction",
                                         "",
                                         "editCutAction",
                                         "editCopyAction",
                                         "editPasteAction",
                                         "",
                                         "editSelectAllAction"}
                          << QStringList{"&Undo",
                                         "&Redo",
                                         "",
                                         "&Insert Row Above",
                                         "&Delete Rows",
                                         "Dup&licate Rows",
                                         "Cl&ear Rows",
                                         "",
                                         "Cu&t",
                                         "&Copy",
                                         "&Paste",
                                         "",
                                         "Select &All Steps"}
                          << QList<bool>{false, false, true, true, true, true, true,
                                         true,  true,  true, true, true, true};
#ifdef RIVELTA_MUSIC // the pattern's song, where the audio layer is built
    // With the audio layer the menu has nine entries instead of six: a group of two commands and
    // one more separator, placed between Blackout and the two options. A change to the common
    // items has to be made in both branches, since a build compiles only one of them.
    QTest::newRow("Playback") << "playbackMenu" << QStringList{"playAction", "stopAction",     "blackoutAction",
                                                               "",           "musicAction",    "audioOutputAction",
                                                               "",           "keepTimeAction", "stopLampsOffAction"}
                              << QStringList{"&Play", "&Stop",     "&Blackout",
                                             "",      "&Music...", "&Audio Output...",
                                             "",      "Keep time", "Stop switches all lamps off"}
                              << QList<bool>{true, true, true, true, true, true, true, true, true};
#else
    QTest::newRow("Playback") << "playbackMenu" << QStringList{"playAction", "stopAction",     "blackoutAction",
                                                               "",           "keepTimeAction", "stopLampsOffAction"}
                              << QStringList{"&Play", "&Stop",     "&Blackout",
                                             "",      "Keep time", "Stop switches all lamps off"}
                              << QList<bool>{true, true, true, true, true, true};
#endif
    // Configure and Unload are disabled because a new window has no output plug-in; Load stays
    // enabled.
    QTest::newRow("Hardware Output") << "outputMenu"
                                     << QStringList{"pluginLoadAction", "pluginConfigureAction", "pluginUnloadAction",
                                                    "", "getPluginsAction"}
                                     << QStringList{"&Load BRXP...", "&Configure BRXP...", "&Unload BRXP", "",
                                                    "> Get &BRXPs >"}
                                     << QList<bool>{true, false, false, true, true};
    QTest::newRow("Help") << "helpMenu" << QStringList{"gettingStartedAction", "userGuidesAction", "", "aboutAction"}
                          << QStringList{"&Getting started", "&User guides", "", "&About Rivelta"}
                          << QList<bool>{true, true, true, true};
}

// The menu bar is checked again for each data row, then the one menu the row names. The View menu
// has no row, so here only its place and caption are checked. The letters marked with & in the
// captions are F, E, V, P, H and L; they differ, so Alt with a letter opens exactly one menu.
void TestMainWindow::mainMenu()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    QFETCH(QList<bool>, enabled);
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QCOMPARE(m.menuBar(), seam(m).part<QMenuBar>("menuBar"));
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().size(), 6);
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().at(0)->text(), QString("&File"));
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().at(1)->text(), QString("&Edit"));
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().at(2)->text(), QString("&View"));
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().at(3)->text(), QString("&Playback"));
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().at(4)->text(), QString("&Hardware Output"));
    QCOMPARE(seam(m).part<QMenuBar>("menuBar")->actions().at(5)->text(), QString("He&lp"));
    auto *sub = seam(m).part<QMenuBar>("menuBar")->findChild<QMenu *>(menu);
    QVERIFY(sub);
    const QList<QAction *> items = sub->actions();
    // A failed QCOMPARE returns from the test function, so this check also guards the loop below,
    // which indexes all the lists by the number of actions found.
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
        QCOMPARE(items[i]->isEnabled(), enabled[i]);
    }
}

// Reads the two pop-up menus without opening them. Entries are compared as QAction pointers rather
// than by caption, which proves that the menu holds the very action the rest of the window uses
// under that name.
void TestMainWindow::popupMenus()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QList<QAction *> items = seam(m).part<QMenu>("channelMenu")->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0], seam(m).action("channelEnabledAction"));
    QCOMPARE(seam(m).action("channelEnabledAction")->text(), QString("Enabled"));
    QVERIFY(seam(m).action("channelEnabledAction")->isCheckable());
    QCOMPARE(items[1], seam(m).action("pluginMenuItem"));
    QCOMPARE(seam(m).action("pluginMenuItem")->text(), QString("BRXP"));
    // The submenus for the plug-in and the channel number are built with the window but hidden at
    // first, so their contents can be checked even though the user would not see them yet.
    QVERIFY(!seam(m).action("pluginMenuItem")->isVisible());
    QCOMPARE(seam(m).action("pluginMenuItem")->menu()->actions().size(), 1);
    QCOMPARE(items[2], seam(m).action("channelNumberMenuItem"));
    QVERIFY(!seam(m).action("channelNumberMenuItem")->isVisible());
    const QList<QAction *> channels = seam(m).action("channelNumberMenuItem")->menu()->actions();
    // The 32 numbered channels and the Other entry. Channel k sits at index k - 1, which leaves
    // index 32 for Other.
    QCOMPARE(channels.size(), 33);
    for (int k = 1; k <= 32; ++k) {
        QCOMPARE(channels[k - 1]->text(), QString::number(k));
        QCOMPARE(channels[k - 1]->objectName(), QString("channel%1Action").arg(k));
        // A break starts a new column at 9, 17 and 25, which gives four columns of eight, and the
        // Other entry starts a fifth. An action without the property yields an invalid QVariant,
        // which reads as false, so plain entries need not set it.
        QCOMPARE(channels[k - 1]->property("columnBreak").toBool(), k == 9 || k == 17 || k == 25);
    }
    QCOMPARE(channels[32], seam(m).action("otherChannelAction"));
    QCOMPARE(seam(m).action("otherChannelAction")->text(), QString("&Other..."));
    QVERIFY(seam(m).action("otherChannelAction")->property("columnBreak").toBool());

    // Turns short names into the pop-up's own actions: "Cut" becomes popupCutAction, a different
    // action from the editCutAction of the Edit menu.
    const auto rows = [&](std::initializer_list<const char *> names) {
        QList<QAction *> actions;
        for (const char *name : names)
            actions << seam(m).action(QStringLiteral("popup%1Action").arg(QLatin1String(name)));
        return actions;
    };
    const QList<QAction *> rowItems = seam(m).part<QMenu>("rowMenu")->actions();
    QCOMPARE(rowItems.size(), 13);
    // The extra parentheses around the list are needed: the preprocessor does not treat braces as
    // grouping, and would split the macro's arguments at the comma inside them.
    QCOMPARE(rowItems.mid(0, 2), (QList<QAction *>{seam(m).action("setStartAction"), seam(m).action("setStopAction")}));
    QVERIFY(rowItems[2]->isSeparator());
    // The slices cover indexes 3 to 6, 8 to 10 and 12. Indexes 7 and 11 lie between the groups and
    // are left out of the comparison.
    QCOMPARE(rowItems.mid(3, 4), rows({"InsertRow", "DeleteRows", "DuplicateRows", "ClearRows"}));
    QCOMPARE(rowItems.mid(8, 3), rows({"Cut", "Copy", "Paste"}));
    QCOMPARE(rowItems.mid(12, 1), rows({"SelectAll"}));
    QCOMPARE(seam(m).action("setStartAction")->text(), QString("Set as &Start"));
    QCOMPARE(seam(m).action("setStopAction")->text(), QString("Set as S&top"));
}

// Reads the settings prepared for the three file dialogs; no dialog is opened. QString compares
// with regard to case, so the filter names must match to the letter: the open dialog says "Files"
// and the save dialog "files".
void TestMainWindow::fileDialogs()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    using Mode = FileDialogState::Mode;
    QCOMPARE(seam(m).openPluginDialog().mode, Mode::Open);
    QCOMPARE(seam(m).openPluginDialog().title, QString("Open BRXP"));
#if defined(Q_OS_WIN)
    // Plug-ins are shared libraries, whose extension depends on the platform. The BRX_ prefix is
    // part of the pattern on all of them.
    const QString plugins = "Brillox Output Plugins (BRX_*.dll)";
#elif defined(Q_OS_MACOS)
    const QString plugins = "Brillox Output Plugins (BRX_*.dylib)";
#else
    const QString plugins = "Brillox Output Plugins (BRX_*.so)";
#endif
    QCOMPARE(seam(m).openPluginDialog().nameFilters, (QStringList{plugins, "All Files (*)"}));
    QVERIFY(!seam(m).openPluginDialog().defaultSuffix.isEmpty());
    QCOMPARE(seam(m).openPatternDialog().mode, Mode::Open);
    QCOMPARE(seam(m).openPatternDialog().title, QString("Open Lite Pattern file"));
    // Only the start of the filter is compared, so further patterns may follow *.LTP inside the
    // parentheses without failing the test. The default suffix is compared in full.
    QVERIFY(seam(m).openPatternDialog().nameFilters.at(0).startsWith("Lite Pattern Files (*.LTP"));
    QCOMPARE(seam(m).openPatternDialog().nameFilters.at(1), QString("All Files (*)"));
    QCOMPARE(seam(m).openPatternDialog().defaultSuffix, QString("LTP"));
    QCOMPARE(seam(m).savePatternDialog().mode, Mode::Save);
    QCOMPARE(seam(m).savePatternDialog().title, QString("Save Lite Pattern file"));
    QVERIFY(seam(m).savePatternDialog().nameFilters.at(0).startsWith("Lite Pattern files (*.LTP"));
    QCOMPARE(seam(m).savePatternDialog().defaultSuffix, QString("LTP"));
    QVERIFY(seam(m).currentFileName().isEmpty());
}

// A new pattern has two rows: row 0, which holds the channel mask and is drawn as the header, and
// row 1, an empty trailing row. That is why start and stop both begin at 1. Building the window
// must neither set the modified flag nor raise a message, although it fills the spins and the
// track bar with values.
void TestMainWindow::newWindowState()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QCOMPARE(seam(m).grid()->rowCount(), 2);
    QCOMPARE(seam(m).pattern().rowCount(), 2);
    QCOMPARE(seam(m).startSpin()->value(), 1);
    QCOMPARE(seam(m).stopSpin()->value(), 1);
    QCOMPARE(seam(m).speedTrack()->value(), 700);
    QCOMPARE(seam(m).pattern().speed(), 700);
    QVERIFY(!seam(m).pattern().modified());
    // A null QString equals an empty one, so this accepts either kind of empty readout.
    QCOMPARE(f.readout(), QString());
    QCOMPARE(seam(m).statusBar()->panelText(0), QStringLiteral("Stopped → No output plugin — Untitled"));
    QCOMPARE(seam(m).rememberedRow(), 0);
    QCOMPARE(seam(m).rememberedChannel(), 0);
    QVERIFY(f.prompter.messages.isEmpty());
}

// The expected texts show the rule by the message's last character: a letter or a digit gets a
// full stop, anything else is left as it is. "Error 5" becomes "Error 5.", while "Failed (3)" and
// a message ending in a blank stay unchanged.
void TestMainWindow::errorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot open file"
                            << "Cannot open file.";
    QTest::newRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("quote") << "Bad value \"x\""
                           << "Bad value \"x\"";
    QTest::newRow("parenthesis") << "Failed (3)"
                                 << "Failed (3)";
    QTest::newRow("blank") << "Trailing "
                           << "Trailing ";
}

void TestMainWindow::errorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    MainWindowFixture f;
    // guarded() must catch the exception and turn it into one message box. An exception that got
    // through would leave the test function before the second call, which checks the same path for
    // a standard exception. Two calls therefore give two boxes, identical in caption, text and
    // icon.
    seam(*f.form).guarded([&] { throw Error(message); });
    seam(*f.form).guarded([&] { throw std::runtime_error(message.toStdString()); });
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
    // trigger() does nothing on a disabled action, so the test also relies on Exit being enabled.
    // Closing hides the window without destroying it, and this is why the form can still be asked
    // whether it is visible.
    seam(*f.form).action("exitAction")->trigger();
    QVERIFY(!f.form->isVisible());
    QVERIFY(f.prompter.questions.isEmpty());
}

// Covers both directions of the binding. Values set on the pattern appear in the controls, limited
// to what a control can show: start row 0 shows as 1, stop row 20000000 as 9999999 and speed 950
// as 800. In the other direction a key press on the track bar reaches the pattern.
void TestMainWindow::patternDrivesTheToolbar()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QSignalSpy trackChanged(seam(m).speedTrack(), &TrackBar::changed);
    f.pattern().setStartRow(0);
    QCOMPARE(seam(m).startSpin()->value(), 1);
    f.pattern().setStartRow(12);
    QCOMPARE(seam(m).startSpin()->value(), 12);
    f.pattern().setStopRow(20000000);
    QCOMPARE(seam(m).stopSpin()->value(), 9999999);
    // The flag is cleared after the row changes, so that the check further down judges setSpeed
    // alone.
    f.pattern().setModified(false);
    f.pattern().setSpeed(950);
    QCOMPARE(seam(m).speedTrack()->value(), 800);
    QCOMPARE(trackChanged.count(), 0); // set by the program: no change handling
    QVERIFY(!f.pattern().modified());
    // A user move of the track bar is the pattern's speed at once.
    seam(m).speedTrack()->setFocus();
    // One step left from the track bar's position of 800 gives 799. The new speed is counted from
    // the position shown, not from the 950 that was passed in, and the user's move emits the
    // changed signal exactly once.
    QTest::keyClick(seam(m).speedTrack(), Qt::Key_Left);
    QCOMPARE(f.pattern().speed(), 799);
    QCOMPARE(trackChanged.count(), 1);
}

void TestMainWindow::typingIntoStopSpinPinsTheStopRow()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    seam(m).stopSpin()->setFocus();
    QVERIFY(seam(m).stopSpin()->hasFocus());
    // Selecting the text first makes the key replace the 1 in the field; otherwise the digit would
    // be added to it.
    seam(m).stopSpin()->selectAll();
    QTest::keyClicks(seam(m).stopSpin(), "4");
    // The value arrives with the keystroke, with no Enter or loss of focus needed. Row 4 lies
    // beyond the two rows the pattern has, and is accepted all the same.
    QCOMPARE(f.pattern().stopRow(), 4);
    QVERIFY(f.pattern().stopPinned());
    QVERIFY(f.pattern().modified());
    // The pinned stop row stays when a row is appended.
    f.grid()->setFocus();
    // Row 1 is the trailing row, so the click appends a third one. Moving the focus to the grid
    // has not cut the stop row down to the row count either.
    f.click(0, 1);
    QCOMPARE(f.pattern().rowCount(), 3);
    QCOMPARE(f.pattern().stopRow(), 4);
    QCOMPARE(seam(m).stopSpin()->value(), 4);
}

// While the field is being edited the pattern takes the 0 as typed, so a user can pass through it
// on the way to another number. The lower limit of 1 is applied when the field loses the focus, to
// the pattern and the text together. Code that reads the start row during editing must be ready
// for 0.
void TestMainWindow::focusLossClampsTheStartRow()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    seam(m).startSpin()->setFocus();
    seam(m).startSpin()->selectAll();
    QTest::keyClicks(seam(m).startSpin(), "0");
    QCOMPARE(f.pattern().startRow(), 0); // while typing
    QCOMPARE(seam(m).startSpin()->text(), QString("0"));
    seam(m).grid()->setFocus();
    QCOMPARE(f.pattern().startRow(), 1);
    QCOMPARE(seam(m).startSpin()->text(), QString("1"));
}

// Separates the release of the pattern from the destruction of the window. After shutDown() the
// window still exists without a pattern, and a paint event may still reach it.
void TestMainWindow::destructionFreesThePattern()
{
    MainWindowFixture f;
    QVERIFY(seam(*f.form).hasPattern());
    seam(*f.form).shutDown();
    QVERIFY(!seam(*f.form).hasPattern());
    // The grid draws nothing once the pattern is gone.
    QImage image(f.viewport()->size(), QImage::Format_RGB32);
    // render() paints at once, without waiting for the event loop. The picture is not examined:
    // what counts is that painting gets through without a pattern. It has to come before the
    // reset, which destroys the viewport.
    f.viewport()->render(&image);
    // The destructor runs on a window that is already shut down and must cope with that. The
    // prompter belongs to the fixture, so it can still be asked for messages afterwards.
    f.form.reset();
    QVERIFY(f.prompter.messages.isEmpty());
}

// Creates the QApplication that widgets need and runs the private slots. The moc output is
// included below because the class with Q_OBJECT is defined in this source file, and the generated
// code must see that definition.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
