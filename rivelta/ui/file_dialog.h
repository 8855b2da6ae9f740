#pragma once
// The file dialog of the program. Saving, it refuses a name whose folder does
// not exist and stays open, rather than hand back a file nobody can create.
#include <QFileDialog>

namespace rivelta {

class FileDialog : public QFileDialog
{
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;

    void accept() override;
};

} // namespace rivelta
