// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Rig preview: a dockable window that shows the rig lit as the pattern
// plays, or at the grid's current row while editing, and where the rig is
// laid out (lamps dragged into place, named, coloured, added and removed,
// the picture chosen) with its own undo and its own Save.
//
// Frames come from a source the window asks when it repaints: the owner
// calls requestFrame() after a step or an edit, and the repaint follows at
// most once a display frame, never inside the caller (so never inside the
// playback tick).
#include "output_frame.h"
#include "prompter.h"
#include "rig.h"

#include <QDockWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QToolBar;

namespace rivelta {

class FramePacer;
class RigDocument;
class RigView;

class RigPreviewDock : public QDockWidget
{
    Q_OBJECT
public:
    // Runs the Lamp dialog: the lamp as the user left it, or nothing when
    // cancelled. index: the lamp's place in rig, -1 for a new lamp.
    using LampEditor =
        std::function<std::optional<RigLamp>(const RigLamp &lamp, const Rig &rig, int index, QWidget *parent)>;

    RigPreviewDock(Prompter &prompter, QWidget *parent = nullptr);
    ~RigPreviewDock() override;

    // Shows the preview; the first time, floating to the right of its window.
    void showPreview();

    void setFrameSource(std::function<OutputFrame()> source) { m_frameSource = std::move(source); }
    // The frame to show changed; shown at the next display frame.
    void requestFrame();
    void setLampEditor(LampEditor editor) { m_lampEditor = std::move(editor); }

    const Rig &rig() const;
    // The rig file shown; empty for none.
    QString rigFile() const;
    bool isModified() const;
    RigDocument &document() { return *m_document; }
    RigView &view() { return *m_view; }

    // Opens a rig without asking (at start, from the command line or the
    // settings): true when it was read; else the window says why in its
    // status line and keeps what it had.
    bool openRigFile(const QString &path);
    // Why the last rig asked for could not be opened; empty when it was.
    const QString &openProblem() const { return m_openProblem; }
    // Before the program closes or another rig replaces this one: may the
    // changes go? Asks to save them; false when the user cancelled.
    bool confirmDiscard();

    // --- commands (the window's buttons)
    void onNewRig();
    void onOpenRig();
    bool onSaveRig();
    bool onSaveRigAs();
    void onChoosePicture();
    void onRemovePicture();
    void onAddLamp();
    void onRemoveLamp();
    void onLampProperties();

signals:
    // The lamps or their names changed (an edit, an undo, another rig).
    void rigChanged();
    // Another file is the rig's now (opened or saved as); empty for none.
    void rigFileChanged(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void createToolBar();
    void showFileState();
    void showFrameNow();
    void showError(const QString &message);
    // Adds a lamp at fractions fx, fy and opens the Lamp dialog for it.
    void addLampAt(double fx, double fy, bool askForDetails);
    void editLamp(int index);
    void enableLampActions();

    Prompter &m_prompter;
    RigDocument *m_document = nullptr;
    RigView *m_view = nullptr;
    QLabel *m_status = nullptr;
    QToolBar *m_toolBar = nullptr;
    FramePacer *m_pacer = nullptr;
    std::function<OutputFrame()> m_frameSource;
    LampEditor m_lampEditor;
    FileDialogState m_openDialog;
    FileDialogState m_saveDialog;
    FileDialogState m_pictureDialog;
    QString m_openProblem; // why the last rig asked for could not be opened
    bool m_placed = false; // moved beside its window once

    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_pictureAction = nullptr;
    QAction *m_noPictureAction = nullptr;
    QAction *m_addLampAction = nullptr;
    QAction *m_removeLampAction = nullptr;
    QAction *m_lampPropertiesAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
};

} // namespace rivelta
