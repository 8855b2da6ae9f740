// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu: New, Open, Save, Save As, and the save question on close.
#include "main_window.h"

#include "ltp_file.h"
#include "show_engine.h"
#include "spin_edit.h"
#include "track_bar.h"

#include <QFileInfo>

using rivelta::Prompter;

namespace {
const QString kSaveQuestion =
    QStringLiteral("The current pattern is modified!  Do you want to save it first?");
} // namespace

namespace rivelta {

// --- reading and writing

void MainWindow::savePatternFile(const QString &path)
{
    // The model holds what the controls show, a value still being typed included.
    rivelta::saveLtpFile(path, pattern().rows(),
                         {pattern().startRow(), pattern().stopRow(), pattern().speed()});
    pattern().setModified(false);
    editor().markSaved();
}

void MainWindow::loadPatternFile(const QString &path)
{
    // Read and checked whole first: a bad file changes nothing.
    rivelta::LtpContent content = rivelta::readLtpFile(path);
    rivelta::applyLtpContent(pattern(), std::move(content), [this] { onSpeedChanged(); });
    editor().forget();
}

// --- saving

bool MainWindow::saveToCurrentFile()
{
    if (m_currentFileName.isEmpty())
        return saveAsChosenFile();
    savePatternFile(m_currentFileName);
    return true;
}

bool MainWindow::saveAsChosenFile()
{
    if (!prompter()->chooseFile(m_savePatternDialog) || m_savePatternDialog.fileName.isEmpty())
        return false;
    const QString path = m_savePatternDialog.fileName;
    savePatternFile(path);
    // The saved file is now the one a later Save writes to.
    m_currentFileName = path;
    return true;
}

Prompter::Answer MainWindow::askToSave()
{
    if (!hasPattern() || !pattern().modified())
        return Prompter::Answer::No;
    return prompter()->confirm(kSaveQuestion);
}

bool MainWindow::saveFirst()
{
    const Prompter::Answer answer = askToSave();
    // A failed save raises and so ends the command; a cancelled Save As
    // dialog lets it go on.
    if (answer == Prompter::Answer::Yes)
        saveToCurrentFile();
    return answer != Prompter::Answer::Cancel;
}

bool MainWindow::confirmClose()
{
    const Prompter::Answer answer = askToSave();
    if (answer != Prompter::Answer::Yes)
        return answer == Prompter::Answer::No;
    // Closing goes on only once the pattern is safely saved.
    bool saved = false;
    guarded([&] { saved = saveToCurrentFile(); });
    return saved;
}

// --- the commands

void MainWindow::onFileMenuAboutToShow()
{
    m_saveAction->setEnabled(pattern().modified());
}

// Save is set by the File menu as it opens; its key works with the menu
// closed, so an edit since then enables it as well.
void MainWindow::followModifiedFlag()
{
    if (pattern().modified())
        m_saveAction->setEnabled(true);
}

void MainWindow::onNewTriggered()
{
    if (!saveFirst())
        return;
    pattern().reset();
    m_engine->transport().setPlayPosition(0); // the first step plays row 1
    editor().forget();
    // A later Save must not write the new pattern over the last opened file.
    m_currentFileName.clear();
}

void MainWindow::onOpenTriggered()
{
    if (!saveFirst())
        return;
    if (!prompter()->chooseFile(m_openPatternDialog))
        return;
    const QString path = m_openPatternDialog.fileName;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return;   // gone since the dialog closed: nothing to say
    loadPatternFile(path);
    m_currentFileName = path;
}

void MainWindow::openStartFile(const QString &path)
{
    guarded([&] {
        loadPatternFile(path);
        m_currentFileName = QFileInfo(path).absoluteFilePath();
        m_openPatternDialog.fileName = m_currentFileName; // File > Open starts beside it
    });
    showState();
}

void MainWindow::onOpenClicked()
{
    onOpenTriggered();
}

void MainWindow::onSaveTriggered()
{
    saveToCurrentFile();
}

void MainWindow::onSaveAsTriggered()
{
    saveAsChosenFile();
}

} // namespace rivelta
