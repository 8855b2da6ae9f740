// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu, the two pop-up menus and the three file dialogs.
#include "main_window.h"

#include "shipped_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu creates and owns the action, so callers keep only a plain pointer and never delete it.
// Without keys the command gets no shortcut; one that needs several, as Stop does, calls
// setShortcuts afterwards, which replaces whatever was set here.
QAction *item(QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys = {})
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(keys);
    return a;
}

// A submenu whose item in the parent menu is hidden: it never shows.
QAction *hiddenSubmenu(QMenu *menu, const char *name, const QString &caption)
{
    // The parent menu owns the submenu. Only the submenu's action is returned, and callers get
    // back to the submenu itself through menu().
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    QAction *item = sub->menuAction();
    // Menu and item get separate object names, so a lookup by name can tell them apart:
    // "pluginMenu" is the submenu, "pluginMenuItem" its entry in the parent.
    item->setObjectName(QLatin1String(name) + QLatin1String("Item"));
    item->setVisible(false);
    return item;
}

// The file name pattern of output plugins on this platform.
QString pluginPattern()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("BRX_*.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("BRX_*.dylib");
#else
    return QStringLiteral("BRX_*.so");
#endif
}

// Cut from the pattern rather than spelt out again, so the two cannot disagree on any platform:
// the section after the last dot of "BRX_*.so" is "so", without the dot.
QString pluginSuffix()
{
    return pluginPattern().section(u'.', -1);
}

} // namespace

namespace rivelta {

// Has to run before createEditMenu and createAudioOutputItem: the first places its menu after
// m_fileMenu on m_menuBar, the second inserts its item into m_playbackMenu, and both use these
// pointers unchecked.
void MainWindow::createMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    // The window sees the menu bar's events in its eventFilter before the bar handles them.
    m_menuBar->installEventFilter(this);
    setMenuBar(m_menuBar);

    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // The keys every desktop program has, spelt out: the platform's own
    // bindings differ (Save As has none on some desktops, Exit none on Windows).
    m_newAction = item(m_fileMenu, "newAction", QStringLiteral("&New"), Qt::CTRL | Qt::Key_N);
    m_openAction = item(m_fileMenu, "openAction", QStringLiteral("&Open..."), Qt::CTRL | Qt::Key_O);
    m_saveAction = item(m_fileMenu, "saveAction", QStringLiteral("&Save"), Qt::CTRL | Qt::Key_S);
    m_saveAsAction = item(m_fileMenu, "saveAsAction", QStringLiteral("Save &As..."), Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    m_fileMenu->addSeparator();
    m_exitAction = item(m_fileMenu, "exitAction", QStringLiteral("E&xit"), Qt::CTRL | Qt::Key_Q);

    m_playbackMenu = m_menuBar->addMenu(QStringLiteral("&Playback"));
    m_playbackMenu->setObjectName(QStringLiteral("playbackMenu"));
    m_playAction = item(m_playbackMenu, "playAction", QStringLiteral("&Play"));
    m_playAction->setShortcut(Qt::Key_F5);
    m_stopAction = item(m_playbackMenu, "stopAction", QStringLiteral("&Stop"));
    m_stopAction->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_F5)});
    m_blackoutAction = item(m_playbackMenu, "blackoutAction", QStringLiteral("&Blackout"));
    m_playbackMenu->addSeparator();
    m_keepTimeAction = item(m_playbackMenu, "keepTimeAction", QStringLiteral("Keep time"));
    m_keepTimeAction->setCheckable(true);
    m_stopLampsOffAction = item(m_playbackMenu, "stopLampsOffAction", QStringLiteral("Stop switches all lamps off"));
    m_stopLampsOffAction->setCheckable(true);

    m_outputMenu = m_menuBar->addMenu(QStringLiteral("&Hardware Output"));
    m_outputMenu->setObjectName(QStringLiteral("outputMenu"));
    m_pluginLoadAction = item(m_outputMenu, "pluginLoadAction", QStringLiteral("&Load BRXP..."));
    m_pluginConfigureAction = item(m_outputMenu, "pluginConfigureAction", QStringLiteral("&Configure BRXP..."));
    // Configure and Unload both start disabled, and nothing in this function enables them again.
    m_pluginConfigureAction->setEnabled(false);
    m_pluginUnloadAction = item(m_outputMenu, "pluginUnloadAction", QStringLiteral("&Unload BRXP"));
    m_pluginUnloadAction->setEnabled(false);
    m_outputMenu->addSeparator();
    m_getPluginsAction = item(m_outputMenu, "getPluginsAction", QStringLiteral("> Get &BRXPs >"));

    // Alt+H is Hardware Output's: a second menu on the same letter would make
    // Alt+H alternate between the two.
    m_helpMenu = m_menuBar->addMenu(QStringLiteral("He&lp"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_gettingStartedAction = item(m_helpMenu, "gettingStartedAction", QStringLiteral("&Getting started"), Qt::Key_F1);
    m_userGuidesAction = item(m_helpMenu, "userGuidesAction", QStringLiteral("&User guides"));
    m_helpMenu->addSeparator();
    m_aboutAction = item(m_helpMenu, "aboutAction", QStringLiteral("&About Rivelta"));

    // aboutToShow comes before the menu is drawn, so Save is already enabled or greyed to match
    // the pattern's modified flag when the user sees it.
    bindHandler(m_fileMenu, &QMenu::aboutToShow, &MainWindow::onFileMenuAboutToShow);
    bindHandler(m_newAction, &QAction::triggered, &MainWindow::onNewTriggered);
    bindHandler(m_openAction, &QAction::triggered, &MainWindow::onOpenTriggered);
    bindHandler(m_saveAction, &QAction::triggered, &MainWindow::onSaveTriggered);
    bindHandler(m_saveAsAction, &QAction::triggered, &MainWindow::onSaveAsTriggered);
    bindHandler(m_exitAction, &QAction::triggered, &MainWindow::onExitTriggered);
    bindHandler(m_playAction, &QAction::triggered, &MainWindow::onPlayTriggered);
    bindHandler(m_stopAction, &QAction::triggered, &MainWindow::onStopTriggered);
    bindHandler(m_blackoutAction, &QAction::triggered, &MainWindow::onBlackoutTriggered);
    // Bound to toggled, not triggered: the handler then also runs when code changes the check mark
    // with setChecked, not just when the user picks the item.
    bindHandler(m_keepTimeAction, &QAction::toggled, &MainWindow::onKeepTimeToggled);
    bindHandler(m_pluginLoadAction, &QAction::triggered, &MainWindow::onPluginLoadTriggered);
    bindHandler(m_pluginConfigureAction, &QAction::triggered, &MainWindow::onPluginConfigureTriggered);
    bindHandler(m_pluginUnloadAction, &QAction::triggered, &MainWindow::onPluginUnloadTriggered);
    bindHandler(m_getPluginsAction, &QAction::triggered, &MainWindow::onGetPluginsTriggered);
    bindHandler(m_gettingStartedAction, &QAction::triggered, &MainWindow::onGettingStartedTriggered);
    bindHandler(m_userGuidesAction, &QAction::triggered, &MainWindow::onUserGuidesTriggered);
    bindHandler(m_aboutAction, &QAction::triggered, &MainWindow::onAboutTriggered);
}

// Has to run before createEditMenu, which appends the row commands to m_rowMenu. The handlers
// bound here get no cell passed: openCellMenu stores the row in m_rememberedRow and the channel in
// m_rememberedChannel before it pops a menu up, and they act on those.
void MainWindow::createContextMenus()
{
    m_channelMenu = new QMenu(this);
    m_channelMenu->setObjectName(QStringLiteral("channelMenu"));
    m_channelEnabledAction = item(m_channelMenu, "channelEnabledAction", QStringLiteral("Enabled"));
    m_channelEnabledAction->setCheckable(true);

    // Two hidden items that never show and do nothing.
    m_hiddenPluginItem = hiddenSubmenu(m_channelMenu, "pluginMenu", QStringLiteral("BRXP"));
    m_hiddenPluginItem->menu()->addAction(QString());

    m_hiddenChannelItem = hiddenSubmenu(m_channelMenu, "channelNumberMenu", QStringLiteral("Channel"));
    QMenu *channels = m_hiddenChannelItem->menu();
    for (int k = 1; k <= rivelta::kChannels; ++k) {
        QAction *a = channels->addAction(QString::number(k));
        a->setObjectName(QStringLiteral("channel%1Action").arg(k));
        // Four columns of eight: a new column starts at 9, 17 and 25.
        a->setProperty("columnBreak", k > 1 && (k - 1) % 8 == 0);
        // Channels count from 1, the array from 0: channel 1 lies in slot 0, channel 9 in slot 8.
        // The array needs room for kChannels entries.
        m_channelNumberActions[size_t(k - 1)] = a;
    }
    m_otherChannelAction = channels->addAction(QStringLiteral("&Other..."));
    m_otherChannelAction->setObjectName(QStringLiteral("otherChannelAction"));
    // Continues the rule of the loop: after four full columns this entry would be number 33, and
    // (33 - 1) % 8 is 0, so it opens a fifth column. The property is the program's own; QMenu does
    // not act on it.
    m_otherChannelAction->setProperty("columnBreak", true);

    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("rowMenu"));
    // openCellMenu enables Start and Stop on step rows only. With a rowCount of 10 these are rows
    // 1 to 8: row 0 is the header and row 9 the trailing row.
    m_setStartAction = item(m_rowMenu, "setStartAction", QStringLiteral("Set as &Start"));
    m_setStopAction = item(m_rowMenu, "setStopAction", QStringLiteral("Set as S&top"));

    bindHandler(m_channelMenu, &QMenu::aboutToShow, &MainWindow::onChannelMenuAboutToShow);
    // This one must stay on triggered. onChannelMenuAboutToShow sets the check mark with
    // setChecked each time the menu opens; that emits toggled but not triggered, so on toggled
    // merely opening the menu could switch the channel over.
    bindHandler(m_channelEnabledAction, &QAction::triggered, &MainWindow::onChannelEnabledTriggered);
    bindHandler(m_setStartAction, &QAction::triggered, &MainWindow::onSetStartTriggered);
    bindHandler(m_setStopAction, &QAction::triggered, &MainWindow::onSetStopTriggered);
}

// Fills in plain state, no widgets: the prompter's chooseFile is handed one of these and the
// chosen path is read from its fileName. It overwrites the initial folders, so it has to run
// before anything that puts a saved folder there.
void MainWindow::createDialogs()
{
    using Mode = rivelta::FileDialogState::Mode;
    // Offered as the second filter in all three dialogs, so a chosen file need not carry the
    // expected suffix.
    const QString all = QStringLiteral("All Files (*)");

    m_openPluginDialog.mode = Mode::Open;
    m_openPluginDialog.title = QStringLiteral("Open BRXP");
    // On Linux the brackets hold BRX_*.so, so libraries without that prefix show up only under the
    // second filter.
    m_openPluginDialog.nameFilters = {QStringLiteral("Brillox Output Plugins (%1)").arg(pluginPattern()), all};
    m_openPluginDialog.defaultSuffix = pluginSuffix();
    // The plugins we ship, until the settings name another folder.
    m_openPluginDialog.initialDir = rivelta::shippedOutputPluginFolder(QCoreApplication::applicationDirPath());

    // Pattern files are matched in either case: names are case-sensitive here.
    m_openPatternDialog.mode = Mode::Open;
    m_openPatternDialog.title = QStringLiteral("Open Lite Pattern file");
    m_openPatternDialog.nameFilters = {QStringLiteral("Lite Pattern Files (*.LTP *.ltp)"), all};
    m_openPatternDialog.defaultSuffix = QStringLiteral("LTP");
    // The user's own folder until a pattern folder is saved: never where the
    // program or its plugins lie, nor wherever the last dialog happened to be.
    m_openPatternDialog.initialDir = QDir::homePath();

    // Kept apart from the open dialog, with a folder and fileName of its own. saveAsChosenFile
    // treats an empty fileName as a cancelled dialog, even when chooseFile reported success.
    m_savePatternDialog.mode = Mode::Save;
    m_savePatternDialog.title = QStringLiteral("Save Lite Pattern file");
    m_savePatternDialog.nameFilters = {QStringLiteral("Lite Pattern files (*.LTP *.ltp)"), all};
    m_savePatternDialog.defaultSuffix = QStringLiteral("LTP");
    m_savePatternDialog.initialDir = QDir::homePath();
}

} // namespace rivelta
