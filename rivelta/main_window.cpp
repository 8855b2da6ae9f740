// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its parts at their places, the bindings
// between the pattern and the controls, creation, destruction, resize, exit.
#include "main_window.h"

#include "draw_grid.h"
#include "error.h"
#include "glyphs.h"
#include "output_strip_widget.h"
#include "pattern_cell_painter.h"
#include "qt_prompter.h"
#include "row_ruler.h"
#include "save_journal.h"
#include "settings_store.h"
#include "show_engine.h"
#include "spin_edit.h"
#include "status_bar.h"
#include "threaded_timer.h"
#include "track_bar.h"
#include "window_bounds.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using rivelta::Pattern;

namespace {
constexpr int kToolbarHeight = 41;
constexpr int kStatusGap = 40; // status panel 0 leaves this much beside panel 1
} // namespace

namespace rivelta {

MainWindow::MainWindow(rivelta::Prompter *prompter, QWidget *parent, MainWindowOptions options)
    : QMainWindow(parent), m_options(options), m_prompter(prompter), m_pattern(std::make_unique<Pattern>()),
      m_editor(std::make_unique<PatternEditor>(*m_pattern))
{
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<rivelta::QtPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Rivelta"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    createToolbar();
    createGrid();
    createStatusBar();
    layout->addWidget(m_toolbar);
    auto *gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    addSongRuler(gridRow);
    gridRow->addWidget(m_rowRuler);
    gridRow->addWidget(m_grid, 1);
    layout->addLayout(gridRow, 1);
    layout->addWidget(m_statusBar);
    createMenus();
    bindToolbarButtons();
    createContextMenus();
    createEditMenu();
    createDialogs();

    setTabOrder(m_grid, m_speedTrack);
    setTabOrder(m_speedTrack, m_startSpin);
    setTabOrder(m_startSpin, m_stopSpin);
    m_grid->setFocus(Qt::OtherFocusReason);

    bindPattern();
    bindHandlers();
    createPlaybackTimer();
    createRecovery();
    createStatusPoll();
    createRigPreview();
    showSpeedHint();
    m_windowBounds = new rivelta::WindowBounds(this);
    setOuterBounds(QRect(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight));
    m_windowBounds->setMinimumSize(QSize(kMinOuterWidth, kMinOuterHeight));

    guarded([this] { startUp(); });
    showState();
}

MainWindow::~MainWindow()
{
    // Destruction runs while every component still exists.
    if (!m_destroyed)
        guarded([this] { shutDown(); });
    // The timer's worker waits on the engine, which goes before the
    // window's children would.
    delete m_playbackTimer;
}

// --- components

void MainWindow::createToolbar()
{
    m_toolbar = new QFrame(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFrameShape(QFrame::NoFrame);
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_toolbar->installEventFilter(this);

    auto line = [this](const char *name, int top) {
        auto *bevel = new QFrame(m_toolbar);
        bevel->setObjectName(QLatin1String(name));
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(0, top, m_toolbar->width(), 2);
        return bevel;
    };
    m_topLine = line("topLine", 0);

    // Each button triggers its menu command and shows that command's icon and
    // hint (bindToolbarButtons).
    auto button = [this](const char *name, int left) {
        auto *b = new QToolButton(m_toolbar);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 25, 25);
        return b;
    };
    m_playButton = button("playButton", 5);
    m_stopButton = button("stopButton", 35);
    m_openButton = button("openButton", 65);

    m_speedTrack = new rivelta::TrackBar(m_toolbar);
    m_speedTrack->setObjectName(QStringLiteral("speedTrack"));
    m_speedTrack->setGeometry(96, 4, 225, 22);
    m_speedTrack->setValue(rivelta::kDefaultSpeed);
    m_speedTrack->setToolTip(QStringLiteral("Set the speed of the animation"));

    auto label = [this](const char *name, int left, const QString &text) {
        auto *l = new QLabel(text, m_toolbar);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(left, 10, 22, 13);
        // The place is narrow for today's fonts: shrink the text to fit.
        QFont small = font();
        while (QFontMetrics(small).horizontalAdvance(text) > 22 && small.pointSizeF() > 6)
            small.setPointSizeF(small.pointSizeF() - 0.5);
        l->setFont(small);
        return l;
    };
    auto spin = [this](const char *name, int left, const QString &hint) {
        auto *s = new rivelta::SpinEdit(m_toolbar);
        s->setObjectName(QLatin1String(name));
        s->setRange(rivelta::kRowMin, rivelta::kRowMax);
        s->setValue(1);
        s->setGeometry(left, 6, 44, 22);
        s->setToolTip(hint);
        return s;
    };
    m_startLabel = label("startLabel", 324, QStringLiteral("Start"));
    m_startSpin = spin("startSpin", 349, QStringLiteral("Set the starting row for the animation"));
    m_stopLabel = label("stopLabel", 396, QStringLiteral("Stop"));
    m_stopSpin = spin("stopSpin", 421, QStringLiteral("Set the ending row for the animation"));

    m_stripLine = line("stripLine", 30);
    m_outputStrip = new rivelta::OutputStripWidget(m_toolbar);
    m_outputStrip->setObjectName(QStringLiteral("outputStrip"));
    m_outputStrip->setGeometry(0, 32, m_toolbar->width(), 9);
}

// The buttons are the menu's Play, Stop and Open: one command each, whichever
// the user takes. The menu items show no icon, the menus no hints.
void MainWindow::bindToolbarButtons()
{
    const auto bind = [](QToolButton *button, QAction *command, const QIcon &icon, const QString &hint) {
        command->setIcon(icon);
        command->setIconVisibleInMenu(false);
        command->setToolTip(hint);
        button->setDefaultAction(command);
    };
    bind(m_playButton, m_playAction, rivelta::glyphs::playIcon(),
         QStringLiteral("Output the pattern to your sparkets"));
    bind(m_stopButton, m_stopAction, rivelta::glyphs::stopIcon(), QStringLiteral("Stop"));
    bind(m_openButton, m_openAction, rivelta::glyphs::openIcon(), QStringLiteral("Open Lite Pattern..."));
    // Down while playing: the one steady sign that playback runs. Play is no
    // toggle (its menu item shows no check), so the button holds that state
    // itself; a change of the action makes the button copy it again, and the
    // state is put back after it.
    const auto keepDown = [this] {
        m_playButton->setCheckable(true);
        m_playButton->setChecked(m_engine && playing());
    };
    keepDown();
    connect(m_playAction, &QAction::changed, m_playButton, keepDown);
}

void MainWindow::createGrid()
{
    m_grid = new rivelta::DrawGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setDrawCell(rivelta::PatternCellPainter(*m_grid, m_pattern.get()));
    m_rowRuler = new rivelta::RowRuler(m_grid, this);
    m_outputStrip->setGrid(m_grid);
}

void MainWindow::createStatusBar()
{
    m_statusBar = new rivelta::StatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->installEventFilter(this);
}

// The full-width children of the toolbar follow its width; the others stay.
void MainWindow::layoutToolbar()
{
    const int w = m_toolbar->width();
    m_topLine->setGeometry(0, 0, w, 2);
    m_stripLine->setGeometry(0, 30, w, 2);
    m_outputStrip->setGeometry(0, 32, w, 9);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menuBar && event->type() == QEvent::ShortcutOverride)
        stopOnMenuBarEscape(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::Resize) {
        if (watched == m_toolbar)
            layoutToolbar();
        else if (watched == m_statusBar)
            guarded([this] { layoutStatusPanels(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// A menu closed with Esc leaves its title lit in the menu bar, which then
// takes the next Esc for itself, to put the title out: Stop must still come
// of it, as everywhere else in the window.
void MainWindow::stopOnMenuBarEscape(const QKeyEvent *event)
{
    // Only Esc: the menu bar lets every other key through to its shortcut.
    if (m_menuBar->activeAction() && event->matches(QKeySequence::Cancel))
        m_stopAction->trigger();
}

// --- bindings: the pattern drives the controls that show it

void MainWindow::bindPattern()
{
    Pattern *p = m_pattern.get();
    connect(p, &Pattern::rowCountChanged, m_grid, &rivelta::DrawGrid::setRowCount);
    connect(p, &Pattern::rowCountChanged, m_rowRuler, &rivelta::RowRuler::fitWidth);
    connect(p, &Pattern::startRowChanged, m_rowRuler, [this] { showLoop(); });
    connect(p, &Pattern::stopRowChanged, m_rowRuler, [this] { showLoop(); });
    connect(p, &Pattern::contentsChanged, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(p, &Pattern::rowAppended, this, &MainWindow::scrollToTrailingRow);
    connect(p, &Pattern::startRowChanged, m_startSpin, [this](int v) {
        if (m_startSpin->value() != v)
            m_startSpin->setValue(v);
    });
    connect(p, &Pattern::stopRowChanged, m_stopSpin, [this](int v) {
        // A stop row that changes while the user is at its control is theirs:
        // rows appended later leave it where it is.
        if (m_stopSpin->hasFocus())
            pattern().pinStop();
        if (m_stopSpin->value() != v)
            m_stopSpin->setValue(v);
    });
    connect(p, &Pattern::speedChanged, m_speedTrack, &QSlider::setValue);
    // The track bar holds the speed: a move by the user changes the pattern's
    // speed at once; the change handling is onSpeedChanged's.
    connect(m_speedTrack, &QSlider::valueChanged, p, &Pattern::setSpeed);
}

void MainWindow::bindHandlers()
{
    bindHandler(m_startSpin, &rivelta::SpinEdit::valueChanged, &MainWindow::onStartSpinChanged);
    bindHandler(m_stopSpin, &rivelta::SpinEdit::valueChanged, &MainWindow::onStopSpinChanged);
    bindHandler(m_speedTrack, &rivelta::TrackBar::changed, &MainWindow::onSpeedChanged);

    bindHandler(m_grid, &rivelta::DrawGrid::clicked, &MainWindow::onGridClicked);
    bindHandler(m_grid, &rivelta::DrawGrid::mouseLeft, &MainWindow::onGridMouseLeft);
    bindHandler(m_grid, &rivelta::DrawGrid::menuKeyPressed, &MainWindow::onGridMenuKeyPressed);
    connect(m_grid, &rivelta::DrawGrid::digitPressed, this,
            [this](int digit) { guarded([&] { onGridDigitPressed(digit); }); });
    connect(m_grid, &rivelta::DrawGrid::mouseDown, this, [this](Qt::MouseButton b, const QPoint &pos) {
        guarded([&] { onGridMousePressed(b, pos); });
        showState();
    });
    connect(m_grid, &rivelta::DrawGrid::mouseMove, this,
            [this](const QPoint &pos) { guarded([&] { onGridMouseMoved(pos); }); });
    // Keys, menus, undo and redo change the pattern without a mouse press: the
    // modified mark and the rows shown must follow them too.
    connect(m_editor.get(), &rivelta::PatternEditor::edited, this, [this] { showState(); });
    connect(m_pattern.get(), &rivelta::Pattern::modifiedMarked, this, [this] { showState(); });
}

// --- errors

void MainWindow::showError(const QString &message)
{
    m_prompter->message(QStringLiteral("Rivelta"), rivelta::errorBoxText(message), rivelta::Prompter::Icon::Error);
}

void MainWindow::addNotice(const QString &text)
{
    if (!m_notices.contains(text))
        m_notices << text;
    showState();
}

void MainWindow::reportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const rivelta::Error &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
}

// --- creation and destruction

void MainWindow::startUp()
{
    // Step 1: the plugin host's "could not free" messages appear in a plain
    // box.
    m_pluginHost.setMessageHandler([this](const QString &text) {
        m_prompter->message(QStringLiteral("Rivelta"), text, rivelta::Prompter::Icon::None);
    });

    // Step 2: the settings store, open for the whole run. Settings that
    // cannot be saved are said once, now, rather than lost unsaid at exit.
    openSettings();
    const QString cannotSave = m_settings->cannotSaveMessage();
    if (!cannotSave.isEmpty())
        addNotice(cannotSave);

    // Step 3: restore the saved settings; the reads stop silently at the
    // first failure.
    try {
        readSettings();
    } catch (...) {}
    try {
        readPlaybackSettings(); // off unless saved on
    } catch (...) {}
    readRigSettings();
    readAudioOutputSettings();

    // Step 4: the default pattern (two rows); the output strip paints once.
    pattern().buildDefault();

    // Step 5: saves that a kill or a crash cut off are undone.
    const QStringList putBack = rivelta::rollBackCutSaves();
    if (!putBack.isEmpty())
        addNotice(rivelta::putBackNotice(putBack));

    // Step 6: the unsaved pattern of a window that was killed or crashed.
    offerLeftCopies();
}

void MainWindow::shutDown()
{
    m_destroyed = true;
    // No playback tick may run from here on, and the song stops with it.
    m_engine->stop();
    stopMusic();

    // Writing the settings swallows every failure.
    try {
        writeSettings();
    } catch (...) {}
    writeRigSettings();

    // A clean exit: what was not saved was given up.
    dropRecoveryCopy();

    m_pluginHost.freeAll();
    // The handler points at this window, which is going away.
    m_pluginHost.setMessageHandler({});

    m_engine->setPattern(nullptr);
    m_outputStrip->setFrame(nullptr);
    m_editor.reset();
    m_pattern.reset();

    closeSettings();
}

void MainWindow::layoutStatusPanels()
{
    m_statusBar->setPanelWidth(0, m_statusBar->width() - m_statusBar->panelWidth(1) - kStatusGap);
}

void MainWindow::onExitTriggered()
{
    if (close())
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool mayClose = true;
    guarded([&] { mayClose = confirmClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// --- outer bounds (frame included)

QRect MainWindow::outerBounds() const
{
    return m_windowBounds->bounds();
}

void MainWindow::setOuterBounds(const QRect &bounds)
{
    m_windowBounds->setBounds(bounds);
}

} // namespace rivelta
