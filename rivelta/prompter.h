// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box, question and file dialog the main window shows goes
// through a Prompter, so tests can answer them without a modal loop.
#include <QString>
#include <QStringList>

namespace rivelta {

// A file dialog that lives as long as the window: it keeps the file chosen in
// it last and offers it again at its next use.
struct FileDialogState
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QStringList nameFilters; // Qt form, e.g. "Lite Pattern Files (*.LTP)"
    QString defaultSuffix;   // without the dot
    QString initialDir;
    QString fileName; // the last pick; empty until the user picked one
};

class Prompter
{
public:
    enum class Answer { Yes, No, Cancel };
    enum class Icon { None, Information, Question, Error };

    virtual ~Prompter() = default;

    // The confirmation box: caption "Confirm", question icon, "&Yes", "&No",
    // "Cancel"; Yes the default, Escape answers Cancel.
    virtual Answer confirm(const QString &text) = 0;
    // A question with buttons of its own: caption "Confirm", question icon.
    // Returns the index of the button chosen; the default button is the
    // one at defaultButton, Escape (or closing the box) answers -1.
    virtual int ask(const QString &text, const QStringList &buttons, int defaultButton) = 0;
    // A box with one OK button.
    virtual void message(const QString &caption, const QString &text, Icon icon) = 0;
    // Runs the dialog; true and state.fileName set when the user chose a file.
    virtual bool chooseFile(FileDialogState &state) = 0;
};

} // namespace rivelta
