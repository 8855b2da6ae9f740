// The main window: its components at their designed places, the bindings
// between the pattern and the controls, creation, destruction, resize, exit.
#include "uMainform.h"

#include "dPlugin.h"
#include "draw_grid.h"
#include "error.h"
#include "glyphs.h"
#include "paint_box.h"
#include "qt_prompter.h"
#include "settings_store.h"
#include "spin_edit.h"
#include "status_bar.h"
#include "threaded_timer.h"
#include "track_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using rivelta::Pattern;

namespace {
constexpr int kToolbarHeight = 41;
constexpr int kStatusGap = 40; // status panel 0 leaves this much beside panel 1

// Null margins mean the frame is not known yet: before the native window exists there is no handle
// to ask. setOuterBounds() and showEvent() rely on that to tell when to try again.
QMargins frameMarginsOf(const QWidget *w)
{
    const QWindow *handle = w->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}
} // namespace

// A prompter passed in is borrowed and must outlive the window, since FormDestroy() can still show
// messages through it; without one the window owns a QtPrompter. The build order matters: widgets
// first, then the bindings that use them, then FormCreate().
TMainForm::TMainForm(rivelta::Prompter *prompter, QWidget *parent)
    : QMainWindow(parent), m_prompter(prompter), m_pattern(std::make_unique<Pattern>())
{
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<rivelta::QtPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Rivelta"));
    // Set before the children exist: createToolbar() measures its label texts with this font.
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
    layout->addWidget(Panel1);
    layout->addWidget(TheGrid, 1);
    layout->addWidget(StatusBar1);
    createMainMenu();
    createPopupMenus();
    createDialogs();

    setTabOrder(TheGrid, SpeedTrack);
    setTabOrder(SpeedTrack, StartSpin);
    setTabOrder(StartSpin, StopSpin);
    TheGrid->setFocus(Qt::OtherFocusReason);

    // The toolbar has set its first values by now, so they do not reach the pattern as if the user
    // had changed them.
    bindPattern();
    bindHandlers();
    createPlaybackTimer();
    setOuterBounds(QRect(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight));
    applyFrameLimits();

    // Last, because buildDefault() reaches the controls through the signals bound above.
    guarded([this] { FormCreate(); });
}

// FormDestroy() may already have been run by a caller; m_destroyed keeps it from running twice,
// and guarded() catches what it throws before it can leave the destructor.
TMainForm::~TMainForm()
{
    // Destruction runs while every component still exists.
    if (!m_destroyed)
        guarded([this] { FormDestroy(); });
}

// --- components

void TMainForm::createToolbar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setFixedHeight(kToolbarHeight);
    Panel1->installEventFilter(this);

    auto line = [this](const char *name, int top) {
        auto *bevel = new QFrame(Panel1);
        bevel->setObjectName(QLatin1String(name));
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(0, top, Panel1->width(), 2);
        return bevel;
    };
    Bevel1 = line("Bevel1", 0);

    auto button = [this](const char *name, int left, const QIcon &icon, const QString &hint) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        // A click leaves the keyboard focus where it was, in the grid or a spin edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 25, 25);
        b->setIcon(icon);
        b->setToolTip(hint);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", 5, rivelta::glyphs::playIcon(),
                          QStringLiteral("Output the pattern to your sparkets"));
    SpeedButton2 = button("SpeedButton2", 35, rivelta::glyphs::stopIcon(), QStringLiteral("Stop"));
    SpeedButton3 = button("SpeedButton3", 65, rivelta::glyphs::openIcon(),
                          QStringLiteral("Open Lite Pattern..."));

    SpeedTrack = new rivelta::TrackBar(Panel1);
    SpeedTrack->setObjectName(QStringLiteral("SpeedTrack"));
    SpeedTrack->setGeometry(96, 4, 225, 22);
    SpeedTrack->setValue(rivelta::kDesignedSpeed);
    SpeedTrack->setToolTip(QStringLiteral("Set the speed of the animation"));

    auto label = [this](const char *name, int left, const QString &text) {
        auto *l = new QLabel(text, Panel1);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(left, 10, 22, 13);
        // The designed place is narrow for today's fonts: shrink the text to fit.
        QFont small = font();
        // 22 is the label's width in pixels. From 8 points the loop takes at most four half-point
        // steps and stops at 6, even if the text is still too wide.
        while (QFontMetrics(small).horizontalAdvance(text) > 22 && small.pointSizeF() > 6)
            small.setPointSizeF(small.pointSizeF() - 0.5);
        l->setFont(small);
        return l;
    };
    auto spin = [this](const char *name, int left, const QString &hint) {
        auto *s = new rivelta::SpinEdit(Panel1);
        s->setObjectName(QLatin1String(name));
        s->setRange(rivelta::kRowMin, rivelta::kRowMax);
        s->setValue(1);
        s->setGeometry(left, 6, 44, 22);
        s->setToolTip(hint);
        return s;
    };
    Label1 = label("Label1", 324, QStringLiteral("Start"));
    StartSpin = spin("StartSpin", 349, QStringLiteral("Set the starting row for the animation"));
    Label2 = label("Label2", 396, QStringLiteral("Stop"));
    StopSpin = spin("StopSpin", 421, QStringLiteral("Set the ending row for the animation"));

    Bevel2 = line("Bevel2", 30);
    PaintBox = new rivelta::PaintBox(Panel1);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(0, 32, Panel1->width(), 9);
    PaintBox->setPaint([this](QPainter &p) { PaintBoxPaint(p); });
}

void TMainForm::createGrid()
{
    TheGrid = new rivelta::DrawGrid(this);
    TheGrid->setObjectName(QStringLiteral("TheGrid"));
    TheGrid->setDrawCell([this](QPainter &p, int col, int row, const QRect &rect) {
        TheGridDrawCell(p, col, row, rect);
    });
}

void TMainForm::createStatusBar()
{
    StatusBar1 = new rivelta::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->installEventFilter(this);
}

// The full-width children of the toolbar follow its width; the others stay.
void TMainForm::layoutToolbar()
{
    const int w = Panel1->width();
    Bevel1->setGeometry(0, 0, w, 2);
    Bevel2->setGeometry(0, 30, w, 2);
    PaintBox->setGeometry(0, 32, w, 9);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes are only watched: the event still goes on to its widget, whose width() is already
    // the new one when it arrives here.
    if (event->type() == QEvent::Resize) {
        if (watched == Panel1)
            layoutToolbar();
        else if (watched == StatusBar1)
            guarded([this] { FormResize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- bindings: the pattern drives the controls that show it

void TMainForm::bindPattern()
{
    Pattern *p = m_pattern.get();
    p->setStopFocusQuery([this] { return StopSpin->hasFocus(); });
    connect(p, &Pattern::rowCountChanged, TheGrid, &rivelta::DrawGrid::setRowCount);
    connect(p, &Pattern::repaintRequested, TheGrid->viewport(), qOverload<>(&QWidget::update));
    connect(p, &Pattern::rowAppended, this, &TMainForm::scrollToTrailingRow);
    connect(p, &Pattern::startRowChanged, StartSpin, [this](int v) {
        // A number typed into the spin edit goes to the pattern and may come back here; setting
        // only a different value ends the round trip and leaves the typed text alone.
        if (StartSpin->value() != v)
            StartSpin->setValue(v);
    });
    connect(p, &Pattern::stopRowChanged, StopSpin, [this](int v) {
        if (StopSpin->value() != v)
            StopSpin->setValue(v);
    });
    // This and the valueChanged connection below form a loop, which ends because QSlider emits
    // valueChanged only for a value that differs. setValue() raises no changed(), so
    // SpeedTrackChange() does not run for it.
    connect(p, &Pattern::speedChanged, SpeedTrack, &QSlider::setValue);
    connect(p, &Pattern::stripPaintRequested, PaintBox, qOverload<>(&QWidget::update));
    // The track bar holds the speed: a move by the user changes the pattern's
    // speed at once; the change handling is SpeedTrackChange's.
    connect(SpeedTrack, &QSlider::valueChanged, p, &Pattern::setSpeed);
}

// bindHandler() sends each call through guarded(), so an exception ends in the error box instead
// of passing through Qt's event loop, which does not support that.
void TMainForm::bindHandlers()
{
    bindHandler(StartSpin, &rivelta::SpinEdit::valueChanged, &TMainForm::StartSpinChange);
    bindHandler(StopSpin, &rivelta::SpinEdit::valueChanged, &TMainForm::StopSpinChange);
    bindHandler(SpeedTrack, &rivelta::TrackBar::changed, &TMainForm::SpeedTrackChange);
    bindHandler(SpeedButton1, &QToolButton::clicked, &TMainForm::SpeedButton1Click);
    bindHandler(SpeedButton2, &QToolButton::clicked, &TMainForm::SpeedButton2Click);
    bindHandler(SpeedButton3, &QToolButton::clicked, &TMainForm::SpeedButton3Click);

    bindHandler(TheGrid, &rivelta::DrawGrid::clicked, &TMainForm::TheGridClick);
    bindHandler(TheGrid, &rivelta::DrawGrid::mouseLeft, &TMainForm::TheGridMouseLeave);
    connect(TheGrid, &rivelta::DrawGrid::mouseDown, this, [this](Qt::MouseButton b, const QPoint &pos) {
        guarded([&] { TheGridMouseDown(b, pos); });
    });
    connect(TheGrid, &rivelta::DrawGrid::mouseMove, this, [this](const QPoint &pos) {
        guarded([&] { TheGridMouseMove(pos); });
    });
}

// --- errors

void TMainForm::showError(const QString &message)
{
    m_prompter->message(QStringLiteral("Rivelta"), rivelta::errorBoxText(message),
                        rivelta::Prompter::Icon::Error);
}

// Rethrows to sort the error by type. The first matching catch wins, so rivelta::Error comes
// before std::exception and its own message is shown rather than what().
void TMainForm::reportException(std::exception_ptr error)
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

void TMainForm::FormCreate()
{
    // Step 1: the plugin host starts empty. Its "could not free" messages
    // appear in a plain box.
    rivelta::ResetPlugins();
    rivelta::SetPluginMessageHandler([this](const QString &text) {
        m_prompter->message(QStringLiteral("Rivelta"), text, rivelta::Prompter::Icon::None);
    });

    // Step 2: the settings store, open for the whole run.
    openSettings();

    // Step 3: restore the saved settings; the reads stop silently at the
    // first failure.
    try {
        // Without this inner catch guarded() would report the failure and skip the default pattern
        // below.
        readSettings();
    } catch (...) {
    }

    // Step 4: the default pattern (two rows); the output strip paints once.
    pattern().buildDefault();
}

// The order matters: the timer stops before the plugins and the pattern its tick uses are gone,
// and the settings are written before their store closes.
void TMainForm::FormDestroy()
{
    // Set first, so the destructor does not start over when a later step throws.
    m_destroyed = true;
    // No playback tick may run from here on.
    DXTimer1->setEnabled(false);

    // Writing the settings swallows every failure.
    try {
        writeSettings();
    } catch (...) {
    }

    // The message handler is still set here, so a failure to free a plugin can be shown.
    rivelta::FreePlugins();
    // The handler points at this window, which is going away.
    rivelta::SetPluginMessageHandler({});

    // From here hasPattern() is false, which TheGridDrawCell() checks before it draws; pattern()
    // must not be called any more.
    m_pattern.reset();

    closeSettings();
}

void TMainForm::FormResize()
{
    // Reached through eventFilter() when the status bar changes size. With a bar 500 wide and
    // panel 1 at 60, panel 0 gets 400.
    StatusBar1->setPanelWidth(0, StatusBar1->width() - StatusBar1->panelWidth(1) - kStatusGap);
}

void TMainForm::Exit2Click()
{
    // close() runs closeEvent() and returns false when the window stays, so the program then goes
    // on.
    if (close())
        QCoreApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A save that fails makes confirmClose() return false, as it guards the save itself; the
    // initial true stands only if something else in it throws.
    bool mayClose = true;
    guarded([&] { mayClose = confirmClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// --- outer bounds and minimum size (frame included)

QRect TMainForm::outerBounds() const
{
    return frameGeometry();
}

// Takes the size with the frame, while resize() wants it without: 514 by 370 with margins of 8
// left, right and bottom and 31 on top gives 498 by 331. move() already counts the frame.
void TMainForm::setOuterBounds(const QRect &bounds)
{
    const QMargins m = frameMarginsOf(this);
    move(bounds.topLeft());
    resize(bounds.width() - m.left() - m.right(), bounds.height() - m.top() - m.bottom());
    // Null margins leave the size provisional, so the bounds are kept for showEvent().
    m_pendingOuterBounds = m.isNull() ? bounds : QRect();
}

void TMainForm::applyFrameLimits()
{
    const QMargins m = frameMarginsOf(this);
    setMinimumSize(kMinOuterWidth - m.left() - m.right(), kMinOuterHeight - m.top() - m.bottom());
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window frame is known only once the window is on screen: apply the
    // outer bounds and the minimum size again then.
    QTimer::singleShot(0, this, [this] {
        applyFrameLimits();
        // Once applied with a real frame the bounds are cleared, so a later show does not move a
        // window the user has placed. While the margins are still null they wait for the next
        // show.
        if (m_pendingOuterBounds.isValid() && !frameMarginsOf(this).isNull())
            setOuterBounds(m_pendingOuterBounds);
    });
}
