// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_preview_dock.h"

#include "error.h"
#include "frame_pacer.h"
#include "outside_text.h"
#include "rig_document.h"
#include "rig_file.h"
#include "rig_lamp_dialog.h"
#include "rig_view.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rivelta {
namespace {

// Builds the dock around a RigDocument, a RigView and a FramePacer and carries the user's commands
// to them. Lamp and file commands change the document, whose signals come back here to refresh the
// status line and the enabled actions. New and Open first pass confirmDiscard(), so that unsaved
// changes are not lost unasked. Frames take a path of their own: requestFrame() asks the pacer,
// whose callback hands the frame from m_frameSource to the view.
const QString kRigFilter = QStringLiteral("Rig Files (*.rvrig)");
const QString kPictureFilter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.webp)");

// The lamp editor the constructor installs in m_lampEditor. An empty result means the dialog was
// cancelled, which the callers must tell apart from a lamp accepted as it was.
std::optional<RigLamp> runLampDialog(const RigLamp &lamp, const Rig &rig, int index, QWidget *parent)
{
    RigLampDialog dialog(lamp, rig, index, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.lamp();
}

QAction *newAction(QObject *parent, const QString &name, const QString &text)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(name);
    return action;
}

} // namespace

RigPreviewDock::RigPreviewDock(Prompter &prompter, QWidget *parent)
    : QDockWidget(tr("Rig preview"), parent), m_prompter(prompter), m_lampEditor(runLampDialog)
{
    setObjectName(QStringLiteral("rigPreviewDock"));
    // The document comes first: the view is built on it, and createActions() takes the undo and
    // redo actions from its stack.
    m_document = new RigDocument(this);
    m_pacer = new FramePacer([this] { showFrameNow(); }, this);

    auto *body = new QWidget(this);
    m_view = new RigView(*m_document, body);
    m_status = new QLabel(body);
    m_status->setObjectName(QStringLiteral("rigStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Needs m_view, to which it adds the lamp actions, and must run before createToolBar(), which
    // puts the finished actions on the bar and in its menu.
    createActions();
    createToolBar();
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    setWidget(body);

    m_openDialog = {FileDialogState::Mode::Open, tr("Open Rig"), {kRigFilter}, QStringLiteral("rvrig"), {}, {}};
    m_saveDialog = {FileDialogState::Mode::Save, tr("Save Rig As"), {kRigFilter}, QStringLiteral("rvrig"), {}, {}};
    m_pictureDialog = {FileDialogState::Mode::Open, tr("Choose Picture"), {kPictureFilter}, {}, {}, {}};

    // A change of the rig can free or fill a channel, add or drop the picture and bring a picture
    // problem, so both the actions and the status line are brought up to date before the signal
    // goes on.
    connect(m_document, &RigDocument::rigChanged, this, [this] {
        enableLampActions();
        showFileState();
        emit rigChanged();
    });
    connect(m_document, &RigDocument::fileStateChanged, this, &RigPreviewDock::showFileState);
    connect(m_view, &RigView::selectionChanged, this, &RigPreviewDock::enableLampActions);
    connect(m_view, &RigView::lampActivated, this, &RigPreviewDock::editLamp);
    // A place picked in the view asks for the lamp's details first; the Add Lamp command does not.
    connect(m_view, &RigView::placeActivated, this, [this](const QPointF &at) { addLampAt(at.x(), at.y(), true); });
    connect(m_view, &RigView::removeRequested, this, &RigPreviewDock::onRemoveLamp);
    // No signal has come yet, so the first state of the actions and the status line is set by
    // hand.
    enableLampActions();
    showFileState();
}

RigPreviewDock::~RigPreviewDock() = default;

void RigPreviewDock::createActions()
{
    m_newAction = newAction(this, QStringLiteral("rigNewAction"), tr("&New Rig"));
    m_openAction = newAction(this, QStringLiteral("rigOpenAction"), tr("&Open Rig..."));
    m_saveAction = newAction(this, QStringLiteral("rigSaveAction"), tr("&Save Rig"));
    m_saveAsAction = newAction(this, QStringLiteral("rigSaveAsAction"), tr("Save Rig &As..."));
    m_pictureAction = newAction(this, QStringLiteral("rigPictureAction"), tr("Choose &Picture..."));
    m_noPictureAction = newAction(this, QStringLiteral("rigNoPictureAction"), tr("&Remove Picture"));
    m_addLampAction = newAction(this, QStringLiteral("rigAddLampAction"), tr("Add Lamp"));
    m_removeLampAction = newAction(this, QStringLiteral("rigRemoveLampAction"), tr("Remove Lamp"));
    m_lampPropertiesAction = newAction(this, QStringLiteral("rigLampPropertiesAction"), tr("Lamp..."));
    // The stack itself keeps this action and the redo action enabled and named after the next
    // step, for example "Undo Add Lamp", and carries them out. That is why neither is connected
    // below.
    m_undoAction = m_document->undoStack().createUndoAction(this, tr("Undo"));
    m_undoAction->setObjectName(QStringLiteral("rigUndoAction"));
    m_redoAction = m_document->undoStack().createRedoAction(this, tr("Redo"));
    m_redoAction->setObjectName(QStringLiteral("rigRedoAction"));
    m_addLampAction->setToolTip(tr("Add a lamp in the middle of the picture (or double-click a place)"));
    m_lampPropertiesAction->setToolTip(tr("Name the lamp, pick its colour and shape (or double-click it)"));

    connect(m_newAction, &QAction::triggered, this, &RigPreviewDock::onNewRig);
    connect(m_openAction, &QAction::triggered, this, &RigPreviewDock::onOpenRig);
    connect(m_saveAction, &QAction::triggered, this, &RigPreviewDock::onSaveRig);
    connect(m_saveAsAction, &QAction::triggered, this, &RigPreviewDock::onSaveRigAs);
    connect(m_pictureAction, &QAction::triggered, this, &RigPreviewDock::onChoosePicture);
    connect(m_noPictureAction, &QAction::triggered, this, &RigPreviewDock::onRemovePicture);
    connect(m_addLampAction, &QAction::triggered, this, &RigPreviewDock::onAddLamp);
    connect(m_removeLampAction, &QAction::triggered, this, &RigPreviewDock::onRemoveLamp);
    connect(m_lampPropertiesAction, &QAction::triggered, this, &RigPreviewDock::onLampProperties);

    // The lamp commands also stand on the view's own menu.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same action objects as on the tool bar, so enabling or disabling one in
    // enableLampActions() shows in both places.
    m_view->addActions({m_addLampAction, m_lampPropertiesAction, m_removeLampAction});
}

void RigPreviewDock::createToolBar()
{
    m_toolBar = new QToolBar(widget());
    m_toolBar->setObjectName(QStringLiteral("rigToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *fileMenu = new QMenu(m_toolBar);
    fileMenu->addActions({m_newAction, m_openAction, m_saveAction, m_saveAsAction});
    fileMenu->addSeparator();
    fileMenu->addActions({m_pictureAction, m_noPictureAction});
    auto *fileButton = new QToolButton(m_toolBar);
    fileButton->setObjectName(QStringLiteral("rigFileButton"));
    fileButton->setText(tr("Rig"));
    fileButton->setMenu(fileMenu);
    // The button has no action of its own, so a plain click opens the menu at once.
    fileButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(fileButton);
    m_toolBar->addAction(m_saveAction);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_addLampAction, m_lampPropertiesAction, m_removeLampAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_undoAction, m_redoAction});
}

const Rig &RigPreviewDock::rig() const
{
    return m_document->rig();
}

QString RigPreviewDock::rigFile() const
{
    return m_document->filePath();
}

bool RigPreviewDock::isModified() const
{
    return m_document->isModified();
}

void RigPreviewDock::requestFrame()
{
    // Requests to a hidden dock are dropped; showEvent() asks for a frame when it appears again.
    if (isVisible())
        m_pacer->request();
}

void RigPreviewDock::showPreview()
{
    // Only the first call places the dock; afterwards it comes back as the user left it.
    if (!m_placed) {
        m_placed = true;
        // Floating has to come first, because the main window's layout decides the size and place
        // of a docked widget.
        setFloating(true);
        resize(sizeHint());
        // Beside the parent, level with its top: a frame at (100, 50) and 800 wide has its top
        // right at (899, 50), which puts the dock at (907, 50).
        if (parentWidget())
            move(parentWidget()->frameGeometry().topRight() + QPoint(8, 0));
    }
    show();
}

void RigPreviewDock::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    // Read at each show, since the dock may have come up on a screen with another refresh rate.
    if (screen())
        m_pacer->setFrameRate(screen()->refreshRate());
    m_pacer->request(); // the frame may have moved on while it was hidden
}

void RigPreviewDock::showFrameNow()
{
    // The source is asked when the frame is drawn and not when it was requested, so the view gets
    // the state of that moment. Without a source nothing is drawn.
    if (m_frameSource)
        m_view->showFrame(m_frameSource());
}

void RigPreviewDock::showFileState()
{
    const QString path = m_document->filePath();
    QString text = path.isEmpty() ? tr("New rig") : QFileInfo(path).fileName();
    if (m_document->isModified())
        text += QLatin1Char('*');
    // A rig file that failed to open comes before a picture problem; only one reason is shown. The
    // whole may read "stage.rvrig* - " and then the reason.
    if (!m_openProblem.isEmpty())
        text += QStringLiteral(" - ") + m_openProblem;
    else if (!m_document->pictureProblem().isEmpty())
        text += QStringLiteral(" - ") + m_document->pictureProblem();
    m_status->setText(text);
    m_status->setToolTip(path);
    // A new rig can be saved even when unmodified, since it has no file yet.
    m_saveAction->setEnabled(m_document->isModified() || path.isEmpty());
}

void RigPreviewDock::enableLampActions()
{
    // selectedLamp() is negative when no lamp is picked. This runs on a change of selection as
    // well as of the rig, because the actions depend on both.
    const bool picked = m_view->selectedLamp() >= 0;
    m_removeLampAction->setEnabled(picked);
    m_lampPropertiesAction->setEnabled(picked);
    m_addLampAction->setEnabled(m_document->freeChannel() != 0);
    m_noPictureAction->setEnabled(!m_document->rig().picturePath.isEmpty());
}

void RigPreviewDock::showError(const QString &message)
{
    m_prompter.message(QStringLiteral("Rivelta"), errorBoxText(message), Prompter::Icon::Error);
}

// Opens without asking or showing a box: unsaved changes are replaced, and a failure is told by
// the result and the status line. onOpenRig() is the way with questions and boxes.
bool RigPreviewDock::openRigFile(const QString &path)
{
    try {
        m_document->load(path);
        // load() has already refreshed the status line through its signals, but with the old
        // problem still set; hence the second refresh after clearing it.
        m_openProblem.clear();
        showFileState();
        emit rigFileChanged(path);
        return true;
    } catch (const Error &e) {
        // load() changes nothing when it throws, so the status line names the rig still shown,
        // followed by why the other one did not open.
        m_openProblem = e.message();
        showFileState();
        return false;
    }
}

// True when the caller may replace the rig: nothing was modified, the changes were saved, or the
// user gave them up.
bool RigPreviewDock::confirmDiscard()
{
    if (!m_document->isModified())
        return true;
    const QString name =
        m_document->filePath().isEmpty() ? tr("the new rig") : shownInBox(QFileInfo(m_document->filePath()).fileName());
    switch (m_prompter.confirm(tr("Save changes to %1?").arg(name))) {
    case Prompter::Answer::Yes:
        // Yes lets the caller go on only if the save worked. A cancelled file dialog or a write
        // error gives false and keeps the rig.
        return onSaveRig();
    case Prompter::Answer::No:
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    return false;
}

void RigPreviewDock::onNewRig()
{
    if (!confirmDiscard())
        return;
    // Cleared before newRig(), whose signals refresh the status line, so no further refresh is
    // needed here.
    m_openProblem.clear();
    m_document->newRig();
    emit rigFileChanged(QString());
}

void RigPreviewDock::onOpenRig()
{
    // The question comes before the file dialog. Answering No discards nothing yet: if the file
    // dialog is then cancelled, the rig stays with its changes.
    if (!confirmDiscard() || !m_prompter.chooseFile(m_openDialog))
        return;
    const QString path = m_openDialog.fileName;
    try {
        m_document->load(path);
    } catch (const Error &e) {
        showError(e.message());
        return;
    }
    m_openProblem.clear();
    showFileState();
    emit rigFileChanged(path);
    // An unreadable picture does not make load() throw. The rig is open and announced by now, and
    // the box only explains the plain background.
    if (!m_document->pictureProblem().isEmpty())
        showError(m_document->pictureProblem());
}

bool RigPreviewDock::onSaveRig()
{
    // A rig without a file has to be given one first; the result of that dialog and save becomes
    // the result here.
    if (m_document->filePath().isEmpty())
        return onSaveRigAs();
    try {
        m_document->save(m_document->filePath());
        return true;
    } catch (const Error &e) {
        showError(e.message());
        return false;
    }
}

bool RigPreviewDock::onSaveRigAs()
{
    // The dialog starts from the rig's present file. For a rig without one it keeps its own last
    // pick.
    if (!m_document->filePath().isEmpty())
        m_saveDialog.fileName = m_document->filePath();
    if (!m_prompter.chooseFile(m_saveDialog))
        return false;
    const QString path = m_saveDialog.fileName;
    try {
        m_document->save(path);
    } catch (const Error &e) {
        showError(e.message());
        return false;
    }
    // As in openRigFile(), the signals of save() came while the old problem was still set, so the
    // line is refreshed again.
    m_openProblem.clear();
    showFileState();
    emit rigFileChanged(path);
    return true;
}

void RigPreviewDock::onChoosePicture()
{
    if (!m_prompter.chooseFile(m_pictureDialog))
        return;
    try {
        // Throws before any edit is pushed, so after an unreadable file the former picture stays
        // and there is nothing to undo.
        m_document->setPicture(m_pictureDialog.fileName);
    } catch (const Error &e) {
        showError(e.message());
    }
}

void RigPreviewDock::onRemovePicture()
{
    // An empty path skips the reading that can raise Error, so no try is needed.
    m_document->setPicture(QString());
}

void RigPreviewDock::onAddLamp()
{
    // Places are fractions of the picture, so this is its middle.
    addLampAt(0.5, 0.5, false);
}

void RigPreviewDock::addLampAt(double fx, double fy, bool askForDetails)
{
    const int channel = m_document->freeChannel();
    // Checked before the editor opens, so the user does not fill in a lamp that has no channel
    // left.
    if (channel == 0) {
        showError(tr("Every channel has a lamp already"));
        return;
    }
    RigLamp lamp;
    lamp.channel = channel;
    lamp.x = fx;
    lamp.y = fy;
    if (askForDetails) {
        // The index -1 says the lamp is not in the rig yet, so any lamp on the chosen channel
        // counts as a conflict.
        const std::optional<RigLamp> edited = m_lampEditor(lamp, m_document->rig(), -1, this);
        if (!edited)
            return;
        lamp = *edited;
    }
    // addLamp() has put the lamp into the rig before the view is told to select its index.
    m_view->selectLamp(m_document->addLamp(lamp));
}

void RigPreviewDock::onRemoveLamp()
{
    const int index = m_view->selectedLamp();
    if (index < 0)
        return;
    // The selection goes first, because removal moves the later lamps down: with lamp 1 of three
    // removed, the former lamp 2 becomes 1 and would take over the selection. The index was read
    // before this call clears it.
    m_view->selectLamp(-1);
    m_document->removeLamp(index);
}

void RigPreviewDock::onLampProperties()
{
    // With nothing selected this passes a negative index, which editLamp() ignores.
    editLamp(m_view->selectedLamp());
}

void RigPreviewDock::editLamp(int index)
{
    if (index < 0 || size_t(index) >= m_document->rig().lamps.size())
        return;
    // A copy, so the lamp handed to the editor does not depend on the rig's own list while the
    // dialog is open.
    const RigLamp lamp = m_document->rig().lamps[size_t(index)];
    const std::optional<RigLamp> edited = m_lampEditor(lamp, m_document->rig(), index, this);
    // Accepting the dialog without a change adds no undo step, since setLamp() ignores an equal
    // lamp.
    if (edited)
        m_document->setLamp(index, *edited, tr("Change Lamp"));
}

} // namespace rivelta
