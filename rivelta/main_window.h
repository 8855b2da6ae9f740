// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window of rivelta. Its widgets, actions and handlers are its own:
// tests and benchmarks find widgets and actions by object name and reach the
// rest through MainWindowTestSeam (main_window_test_seam.h). Each command is
// one QAction, in its menu and on its toolbar button alike. The handlers are
// split by area:
//   main_window.cpp           construction, start-up, shut-down, resize, exit
//   main_window_menus.cpp     the main menu, the two pop-up menus, the dialogs
//   main_window_grid.cpp      the grid, its pop-up menus and the cell readout
//   main_window_edit.cpp      the Edit menu: undo, redo and the row commands
//   main_window_playback.cpp  play, stop, speed, the timer tick
//   main_window_files.cpp     the File menu and the save question on close
//   main_window_plugins.cpp   the Hardware Output menu
//   main_window_settings.cpp  the saved settings
//   main_window_help.cpp      the Help menu and the guide pages
//   main_window_recovery.cpp  the recovery copy of the unsaved pattern
//   main_window_rig.cpp       the View menu, the rig preview and the channels' names
// The work itself sits in the core (core/); handlers call into it. The grid
// paints its cells (pattern_cell_painter.h) and the strip its lamps
// (output_strip_widget.h) themselves.
#include "file_stamp.h"
#include "monotonic_clock.h"
#include "output_frame.h"
#include "pattern.h"
#include "pattern_editor.h"
#include "playback_clock.h"
#include "plugin_host.h"
#include "prompter.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;

namespace rivelta {
class DrawGrid;
class EditorMusic;
class GuideWindow;
class OutputStripWidget;
class RowRuler;
class SongRuler;
class SettingsStore;
class SpinEdit;
class StatusBar;
class ShowEngine;
class ThreadedTimer;
class FramePacer;
class RigPreviewDock;
class TrackBar;
class WindowBounds;

// How the window starts.
struct MainWindowOptions
{
    // Load the last run's plugin again (off: start without any plugin, the
    // saved path left as it is).
    bool loadLastPlugin = true;
};

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // A null prompter makes the window use Qt's own boxes and dialogs.
    explicit MainWindow(rivelta::Prompter *prompter = nullptr, QWidget *parent = nullptr,
                        MainWindowOptions options = {});
    ~MainWindow() override;

    // Default outer bounds (frame included).
    static constexpr int kDefaultLeft = 200;
    static constexpr int kDefaultTop = 110;
    static constexpr int kDefaultWidth = 514;
    static constexpr int kDefaultHeight = 370;
    static constexpr int kMinOuterWidth = 480;
    static constexpr int kMinOuterHeight = 151;

    // Opens the pattern named when the program was started, as File > Open
    // does once a file is chosen; a failure shows the error box and leaves
    // the pattern as it was.
    void openStartFile(const QString &path);
    // Opens the rig file named when the program was started and shows the
    // preview; a failure shows the error box.
    void openStartRig(const QString &path);
    // What the program found and opened at start, for the tests of an
    // installed copy: the plugins folder, the pattern file and its rows, the
    // plugins loaded.
    QString startReport() const;

    // Outer bounds of the window, frame included (what the settings store).
    QRect outerBounds() const;
    void setOuterBounds(const QRect &bounds);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reaches what the window keeps to itself, for tests and benchmarks.
    friend class MainWindowTestSeam;

    // --- toolbar, grid, status bar and the playback timer
    QFrame *m_toolbar = nullptr;
    QFrame *m_topLine = nullptr;
    QToolButton *m_playButton = nullptr;
    QToolButton *m_stopButton = nullptr;
    QToolButton *m_openButton = nullptr;
    rivelta::TrackBar *m_speedTrack = nullptr;
    QLabel *m_startLabel = nullptr;
    rivelta::SpinEdit *m_startSpin = nullptr;
    QLabel *m_stopLabel = nullptr;
    rivelta::SpinEdit *m_stopSpin = nullptr;
    QFrame *m_stripLine = nullptr;
    rivelta::OutputStripWidget *m_outputStrip = nullptr;
    rivelta::DrawGrid *m_grid = nullptr;
    rivelta::RowRuler *m_rowRuler = nullptr;   // row numbers, left of the grid
    rivelta::SongRuler *m_songRuler = nullptr; // the song's times and waveform (Linux)
    rivelta::StatusBar *m_statusBar = nullptr;
    // The playback thread around the engine; the engine stops first thing
    // in shutDown.
    rivelta::ThreadedTimer *m_playbackTimer = nullptr;
    static constexpr uint32_t kDefaultTimerInterval = 100;
    // Repaints the strip after a tick, at most once a display frame.
    rivelta::FramePacer *m_stripPacer = nullptr;

    // --- main menu
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_fileMenu = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_exitAction = nullptr;
    QMenu *m_playbackMenu = nullptr;
    QAction *m_playAction = nullptr;     // F5
    QAction *m_stopAction = nullptr;     // Esc, Shift+F5
    QAction *m_blackoutAction = nullptr; // 0 on every channel, once
    QAction *m_keepTimeAction = nullptr;
    QAction *m_stopLampsOffAction = nullptr; // Stop also sends the blackout
    QAction *m_musicAction = nullptr;        // the pattern's song (Linux)
    QAction *m_audioOutputAction = nullptr;  // where songs play, and its delay (Linux)
    QMenu *m_outputMenu = nullptr;
    QAction *m_pluginLoadAction = nullptr;
    QAction *m_pluginConfigureAction = nullptr;
    QAction *m_pluginUnloadAction = nullptr;
    QAction *m_getPluginsAction = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_gettingStartedAction = nullptr;
    QAction *m_userGuidesAction = nullptr;
    QAction *m_aboutAction = nullptr;
    // The guides, shown in a window of the program; made at first use.
    rivelta::GuideWindow *m_guideWindow = nullptr;
    QMenu *m_viewMenu = nullptr;
    QAction *m_rigPreviewAction = nullptr; // shows and hides the rig preview
    rivelta::RigPreviewDock *m_rigDock = nullptr;
    QAction *m_channelTitleAction = nullptr; // on the channel menu, while it has a name

    // --- Edit menu; its row commands also stand on the row pop-up menu,
    // where they act on the row clicked (or the range holding it)
    struct RowCommandActions
    {
        QAction *insertRow = nullptr;
        QAction *deleteRows = nullptr;
        QAction *duplicateRows = nullptr;
        QAction *clearRows = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QAction *selectAll = nullptr;
    };
    QMenu *m_editMenu = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    RowCommandActions m_editRowActions;
    RowCommandActions m_popupRowActions;

    // --- channel pop-up menu
    QMenu *m_channelMenu = nullptr;
    QAction *m_channelEnabledAction = nullptr;
    // Two hidden submenus that never show; the second holds the channel
    // numbers 1 to 32 and "Other...".
    QAction *m_hiddenPluginItem = nullptr;
    QAction *m_hiddenChannelItem = nullptr;
    std::array<QAction *, rivelta::kChannels> m_channelNumberActions{};
    QAction *m_otherChannelAction = nullptr;

    // --- row pop-up menu
    QMenu *m_rowMenu = nullptr;
    QAction *m_setStartAction = nullptr;
    QAction *m_setStopAction = nullptr;

    // --- file dialogs (they keep their last pick between uses)
    rivelta::FileDialogState m_openPluginDialog;
    rivelta::FileDialogState m_openPatternDialog;
    rivelta::FileDialogState m_savePatternDialog;

    // --- state
    // The document; valid from construction until shutDown frees it.
    rivelta::Pattern &pattern() { return *m_pattern; }
    const rivelta::Pattern &pattern() const { return *m_pattern; }
    bool hasPattern() const { return m_pattern != nullptr; }
    // Every edit of the pattern, with its undo stack; lives as the pattern does.
    rivelta::PatternEditor &editor() { return *m_editor; }
    QString m_currentFileName;
    rivelta::Prompter *prompter() const { return m_prompter; }

    // --- handlers: window
    // Once constructed: empty plugin host, open settings, restore them (and
    // the last plugin), build the default pattern.
    void startUp();
    // Before destruction: stop playback, save settings, free the plugins,
    // free the pattern, close the settings.
    void shutDown();
    // The readout panel keeps its width; the first panel takes the rest.
    void layoutStatusPanels();
    void onExitTriggered();

    // --- handlers: grid (main_window_grid.cpp)
    void onGridClicked();
    void onGridMousePressed(Qt::MouseButton button, const QPoint &pos);
    void onGridMouseMoved(const QPoint &pos);
    void onGridMouseLeft();
    void onGridMenuKeyPressed();
    void onChannelMenuAboutToShow();
    void onChannelEnabledTriggered();
    void onSetStartTriggered();
    void onSetStopTriggered();
    void onStartSpinChanged();
    void onStopSpinChanged();

    // --- handlers: Edit menu and row commands (main_window_edit.cpp)
    void onGridDigitPressed(int digit);
    void onInsertRow(rivelta::RowRange range);
    void onDeleteRows(rivelta::RowRange range);
    void onDuplicateRows(rivelta::RowRange range);
    void onClearRows(rivelta::RowRange range);
    void onCutRows(rivelta::RowRange range);
    void onCopyRows(rivelta::RowRange range);
    // Above row r.
    void onPasteRows(int r);
    QByteArray clipboardText() const;
    void onSelectAllSteps();

    // --- handlers: playback (main_window_playback.cpp)
    void onPlayTriggered();
    void onStopTriggered();
    void onSpeedChanged();
    void onKeepTimeToggled();
    void onBlackoutTriggered();
    void onMusicTriggered();
    bool playing() const;
    // Steps: more than one only for a late tick that keeps time.
    void onTick(int64_t steps = 1);

    // --- handlers: files (main_window_files.cpp)
    void onFileMenuAboutToShow();
    void followModifiedFlag();
    void onNewTriggered();
    void onOpenTriggered();
    void onSaveTriggered();
    void onSaveAsTriggered();
    // Lite Pattern files; failures are raised to the caller.
    void savePatternFile(const QString &path);
    void loadPatternFile(const QString &path);

    // --- handlers: hardware output (main_window_plugins.cpp)
    void onPluginLoadTriggered();
    void onPluginConfigureTriggered();
    void onPluginUnloadTriggered();
    void onGetPluginsTriggered();

    // --- the rig preview (main_window_rig.cpp)
    // "5 roof left": the channel's number and its lamp's name in the rig,
    // the number alone when it has none.
    QString channelLabel(int c) const;
    // The grid header's tip: "Channel 5: roof left"; empty without a name.
    QString channelTip(int c) const;
    // What the preview shows: the frame sent last while playing, else the
    // grid's current row.
    rivelta::OutputFrame rigFrame() const;

    // --- handlers: help (main_window_help.cpp)
    void onGettingStartedTriggered();
    void onUserGuidesTriggered();
    void onAboutTriggered();

    // The status bar's first panel: playback, output and file, as they are
    // now, after the notices when there are any.
    void showState();
    // Something the user should know that needs no box (a save rolled back,
    // settings that cannot be saved): shown in the status bar until the next
    // file command.
    void addNotice(const QString &text);

    // The default error box: caption "Rivelta", error icon, OK.
    void showError(const QString &message);

    // Runs a handler; an error it throws goes to the default error box.
    template<typename F> void guarded(F &&handler)
    {
        try {
            handler();
        } catch (...) {
            reportException(std::current_exception());
        }
    }

    // Connects a signal to a handler through guarded().
    template<typename Sender, typename Signal>
    void bindHandler(Sender *sender, Signal signal, void (MainWindow::*handler)())
    {
        connect(sender, signal, this, [this, handler] {
            guarded([this, handler] { (this->*handler)(); });
            showState();
        });
    }

    void reportException(std::exception_ptr error);

    // construction (main_window.cpp, main_window_menus.cpp)
    void createToolbar();
    void createGrid();
    void createStatusBar();
    void createMenus();
    void bindToolbarButtons();
    void stopOnMenuBarEscape(const QKeyEvent *event);
    void createContextMenus();
    void createEditMenu();
    RowCommandActions addRowCommands(QMenu *menu, const QString &namePrefix, std::function<rivelta::RowRange()> range,
                                     std::function<int()> pasteRow);
    void enablePopupRowCommands();
    void createDialogs();
    void bindPattern();
    void bindHandlers();
    void layoutToolbar();

    // main_window_playback.cpp
    void createPlaybackTimer();
    // Runs or stops the timer; the Play button stays down while it runs.
    void setPlaying(bool on);
    // The speed bar's hint tells the timer's interval.
    void showSpeedHint();
    uint32_t stepMilliseconds() const;
    // Every lamp off through the engine.
    void sendDark();
    void showPlayFrame();
    void showPlayRow();
    void showLoop();
    // main_window_music.cpp: the pattern's song
    void createMusic();
    void addSongRuler(QBoxLayout *gridRow);
    // The ruler shows the pattern's song with its steps as they are now.
    void showSongRuler();
    void startMusic();
    void stopMusic();
    void readMusicFor(const QString &patternPath); // empty: no pattern file
    void saveMusicFor(const QString &patternPath);
    QString musicStatus();
    // main_window_audio_output.cpp: the output songs play on and its delay
    // (settings of the machine, not of the pattern)
    void createAudioOutputItem();
    void onAudioOutputTriggered();
    void applyAudioOutput(const QString &output, std::chrono::milliseconds delay);
    void readAudioOutputSettings();
    // main_window_files.cpp: may the window close? (the save question)
    enum class SaveOutcome { Saved, DialogCancelled, OverwriteRefused };
    bool confirmClose();
    bool saveFirst();                      // the save prompt of New and Open: go on?
    rivelta::Prompter::Answer askToSave(); // No when there is nothing to save
    SaveOutcome saveToCurrentFile();       // Save; Save As when there is no file yet
    SaveOutcome saveAsChosenFile();        // Save As
    // Asks before a save over the opened file when it was changed on disk
    // since it was opened or saved; true when the save may go on.
    bool mayOverwrite(const QString &path);
    // main_window_settings.cpp
    void openSettings();
    void closeSettings();
    void readSettings();
    void writeSettings();
    void readPlaybackSettings();
    // main_window_plugins.cpp
    void restoreLastPlugin();
    void createStatusPoll();
    // main_window_recovery.cpp
    void createRecovery();
    void onRecoveryTimer();
    void writeRecoveryCopy(bool wait);
    void dropRecoveryCopy(); // after a clean save, and at a clean exit
    void offerLeftCopies();  // at start
    // main_window_rig.cpp
    void createRigPreview();
    void readRigSettings();
    void writeRigSettings();
    void showRigFrame();
    // The channel menu's first item names the channel's lamp, while it has one.
    void showChannelTitle();
    // main_window_help.cpp: a shipped page in the guide window
    void showGuidePage(const QString &page);
    // main_window_grid.cpp: the append-row scroll
    void scrollToTrailingRow(int n);
    void openCellMenu(int c, int r, const QPoint &global);

    MainWindowOptions m_options;
    std::unique_ptr<rivelta::Prompter> m_ownPrompter;
    rivelta::Prompter *m_prompter = nullptr;
    std::unique_ptr<rivelta::Pattern> m_pattern;
    std::unique_ptr<rivelta::PatternEditor> m_editor;
    // What the row pop-up's commands act on: set by the right click.
    rivelta::RowRange m_popupRange;
    rivelta::PluginHost m_pluginHost;
    // Playback: the engine on the monotonic clock, sending to the plugin host.
    rivelta::MonotonicClock m_clock;
    // The machine's clock, or the song's while a song plays with the lights.
    rivelta::PlaybackClock m_playClock{m_clock};
    std::unique_ptr<rivelta::ShowEngine> m_engine;
    struct MusicDeleter
    {
        void operator()(rivelta::EditorMusic *music) const;
    };
    std::unique_ptr<rivelta::EditorMusic, MusicDeleter> m_music; // before the engine goes
    // Reads the plugin's status again once a second, between ticks.
    QTimer *m_statusPollTimer = nullptr;
    // The per-user settings, open on their key from startUp to shutDown.
    std::unique_ptr<rivelta::SettingsStore> m_settings;
    int m_rememberedRow = 0;
    int m_rememberedChannel = 0;
    // Why the plugin of the last run is not loaded; empty when nothing went wrong.
    QString m_pluginProblem;
    rivelta::WindowBounds *m_windowBounds = nullptr;
    // The opened file as it was read or last saved (not valid: none).
    rivelta::FileStamp m_fileStamp;
    QStringList m_notices;
    // The recovery copy of the modified pattern, and what it copied.
    struct RecoveryWriter;
    struct RecoveryWriterDeleter
    {
        void operator()(RecoveryWriter *writer) const;
    };
    std::unique_ptr<RecoveryWriter, RecoveryWriterDeleter> m_recovery;
    QTimer *m_recoveryTimer = nullptr;
    quint64 m_changeCount = 0;       // changes to the pattern so far
    quint64 m_copiedChangeCount = 0; // of them, those the copy holds
    bool m_destroyed = false;
};

} // namespace rivelta
