// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu: New, Open, Save, Save As, and the save question on close.
#include "main_window.h"

#include "file_stamp.h"
#include "ltp_file.h"
#include "outside_text.h"
#include "plugin_guide.h"
#include "rig_preview_dock.h"
#include "save_journal.h"
#include "show_engine.h"
#include "spin_edit.h"
#include "track_bar.h"

#include <QCoreApplication>
#include <QFileInfo>

using rivelta::Prompter;

namespace {
const QString kSaveQuestion = QStringLiteral("The current pattern is modified!  Do you want to save it first?");

bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return a == b || (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}
} // namespace

namespace rivelta {

// --- reading and writing

void MainWindow::savePatternFile(const QString &path)
{
    // The model holds what the controls show, a value still being typed included.
    rivelta::FileStamp stamp;
    rivelta::saveLtpFile(path, pattern().rows(), {pattern().startRow(), pattern().stopRow(), pattern().speed()},
                         &stamp);
    m_fileStamp = stamp;
    m_notices.clear();
    saveMusicFor(path);
    pattern().setModified(false);
    editor().markSaved();
    dropRecoveryCopy();
}

void MainWindow::loadPatternFile(const QString &path)
{
    // Read and checked whole first: a bad file changes nothing.
    rivelta::LtpFileInfo info;
    rivelta::LtpContent content = rivelta::readLtpFile(path, &info);
    rivelta::applyLtpContent(pattern(), std::move(content), [this] { onSpeedChanged(); });
    editor().forget();
    m_fileStamp = info.stamp;
    readMusicFor(path);
    if (info.rolledBack)
        addNotice(rivelta::putBackNotice({path}));
}

bool MainWindow::mayOverwrite(const QString &path)
{
    if (!sameFile(path, m_currentFileName) || !rivelta::changedOnDisk(path, m_fileStamp))
        return true;
    const QString question =
        QStringLiteral("The file %1 was changed on disk since it was opened. Overwrite it?").arg(shownInBox(path));
    // Cancel is the default: Enter pressed in haste keeps the other program's work.
    return prompter()->ask(question, {QStringLiteral("&Save"), QStringLiteral("Cancel")}, 1) == 0;
}

// --- saving

MainWindow::SaveOutcome MainWindow::saveToCurrentFile()
{
    if (m_currentFileName.isEmpty())
        return saveAsChosenFile();
    if (!mayOverwrite(m_currentFileName))
        return SaveOutcome::OverwriteRefused;
    savePatternFile(m_currentFileName);
    return SaveOutcome::Saved;
}

MainWindow::SaveOutcome MainWindow::saveAsChosenFile()
{
    if (!prompter()->chooseFile(m_savePatternDialog) || m_savePatternDialog.fileName.isEmpty())
        return SaveOutcome::DialogCancelled;
    const QString path = m_savePatternDialog.fileName;
    if (!mayOverwrite(path))
        return SaveOutcome::OverwriteRefused;
    savePatternFile(path);
    // The saved file is now the one a later Save writes to.
    m_currentFileName = path;
    return SaveOutcome::Saved;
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
    // dialog lets it go on; a refused overwrite keeps the edits and stops it.
    if (answer == Prompter::Answer::Yes && saveToCurrentFile() == SaveOutcome::OverwriteRefused)
        return false;
    return answer != Prompter::Answer::Cancel;
}

bool MainWindow::confirmClose()
{
    if (!m_rigDock->confirmDiscard())
        return false;
    const Prompter::Answer answer = askToSave();
    if (answer != Prompter::Answer::Yes)
        return answer == Prompter::Answer::No;
    // Closing goes on only once the pattern is safely saved.
    bool saved = false;
    guarded([&] { saved = saveToCurrentFile() == SaveOutcome::Saved; });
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
    m_fileStamp = {};
    m_notices.clear();
    readMusicFor({});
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
        return; // gone since the dialog closed: nothing to say
    m_notices.clear();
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

QString MainWindow::startReport() const
{
    return QStringLiteral("plugins folder: %1\nguide: %2\npattern: %3 (%4 rows)\nplugins loaded: %5\n")
        .arg(m_openPluginDialog.initialDir, pluginGuidePath(QCoreApplication::applicationDirPath()), m_currentFileName)
        .arg(pattern().rowCount())
        .arg(m_pluginHost.count());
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
