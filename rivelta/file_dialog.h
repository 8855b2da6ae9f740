// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialog of the program. Saving, it refuses a name whose folder does
// not exist and stays open, rather than hand back a file nobody can create;
// a name that already exists is replaced only once the user said Yes.
#include "prompter.h"

#include <QFileDialog>

namespace rivelta {

class FileDialog : public QFileDialog
{
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;

    // Mode, filters, suffix and starting place from the window's dialog state.
    void setUp(const FileDialogState &state);

    void accept() override;
};

} // namespace rivelta
