// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace rivelta {

void FileDialog::setUp(const FileDialogState &state)
{
    const bool open = state.mode == FileDialogState::Mode::Open;
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setOption(QFileDialog::ReadOnly, false);
    // Saving over an existing file asks first (the dialog's own question):
    // one mistyped name must not cost another pattern.
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setNameFilters(state.nameFilters);
    setDefaultSuffix(state.defaultSuffix);
    // A folder that is gone gives way to the home folder: left unset, the
    // dialog would open wherever any file dialog of the program was last.
    const auto folderOr = [](const QString &folder) { return QFileInfo(folder).isDir() ? folder : QDir::homePath(); };
    if (!state.fileName.isEmpty()) {
        setDirectory(folderOr(QFileInfo(state.fileName).absolutePath()));
        selectFile(state.fileName);
    } else {
        setDirectory(folderOr(state.initialDir));
    }
}

void FileDialog::accept()
{
    if (acceptMode() == QFileDialog::AcceptSave) {
        const QStringList files = selectedFiles();
        const QFileInfo folder(files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absolutePath());
        if (!files.isEmpty() && !folder.isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1\nThe folder does not exist.\nPlease verify the correct file name was given.")
                                     .arg(QFileInfo(files.constFirst()).fileName()));
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace rivelta
