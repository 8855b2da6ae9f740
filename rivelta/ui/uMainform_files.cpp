// The File menu: New, Open, Save, Save As, and the save question on close.
#include "uMainform.h"

#include "ltp_file.h"
#include "spin_edit.h"
#include "track_bar.h"

#include <QFileInfo>

using rivelta::Prompter;

namespace {
const QString kSaveQuestion =
    QStringLiteral("The current pattern is modified!  Do you want to save it first?");
} // namespace

// --- reading and writing

void TMainForm::SavePatternFile(const QString &path)
{
    // The settings as the controls report them, a value still being typed included.
    rivelta::saveLtpFile(path, pattern().rows(),
                         {StartSpin->value(), StopSpin->value(), SpeedTrack->value()});
    pattern().setModified(false);
}

void TMainForm::LoadPatternFile(const QString &path)
{
    // Read and checked whole first: a bad file changes nothing.
    rivelta::LtpContent content = rivelta::readLtpFile(path);
    rivelta::applyLtpContent(pattern(), std::move(content), [this] { SpeedTrackChange(); });
}

// --- saving

bool TMainForm::saveToCurrentFile()
{
    if (CurrentFileName.isEmpty())
        return saveAsChosenFile();
    SavePatternFile(CurrentFileName);
    return true;
}

bool TMainForm::saveAsChosenFile()
{
    if (!prompter()->chooseFile(SaveLTPDlg) || SaveLTPDlg.fileName.isEmpty())
        return false;
    const QString path = SaveLTPDlg.fileName;
    SavePatternFile(path);
    // The saved file is now the one a later Save writes to.
    CurrentFileName = path;
    return true;
}

Prompter::Answer TMainForm::askToSave()
{
    if (!hasPattern() || !pattern().modified())
        return Prompter::Answer::No;
    return prompter()->confirm(kSaveQuestion);
}

bool TMainForm::saveFirst()
{
    const Prompter::Answer answer = askToSave();
    // A failed save raises and so ends the command; a cancelled Save As
    // dialog lets it go on.
    if (answer == Prompter::Answer::Yes)
        saveToCurrentFile();
    return answer != Prompter::Answer::Cancel;
}

bool TMainForm::confirmClose()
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

void TMainForm::File1Click()
{
    N1->setEnabled(pattern().modified());
}

void TMainForm::New1Click()
{
    if (!saveFirst())
        return;
    pattern().reset();
    // A later Save must not write the new pattern over the last opened file.
    CurrentFileName.clear();
}

void TMainForm::Open1Click()
{
    if (!saveFirst())
        return;
    if (!prompter()->chooseFile(OpenLTPDlg))
        return;
    const QString path = OpenLTPDlg.fileName;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return;   // gone since the dialog closed: nothing to say
    LoadPatternFile(path);
    CurrentFileName = path;
}

void TMainForm::SpeedButton3Click()
{
    Open1Click();
}

void TMainForm::N1Click()
{
    saveToCurrentFile();
}

void TMainForm::SaveAs1Click()
{
    saveAsChosenFile();
}
