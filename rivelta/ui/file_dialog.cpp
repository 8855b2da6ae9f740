/*
 * Checks the folder of the first selected file before a save may close the dialog; opening, or an
 * empty selection, goes straight to the base class.
 */
#include "file_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace rivelta {

void FileDialog::accept()
{
    if (acceptMode() == QFileDialog::AcceptSave) {
        const QStringList files = selectedFiles();
        const QFileInfo folder(files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absolutePath());
        if (!files.isEmpty() && !folder.isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1\nThe folder does not exist.\nPlease verify the correct file name was given.")
                                     .arg(QFileInfo(files.constFirst()).fileName()));
            // Skipping the base accept() is what keeps the dialog open.
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace rivelta
