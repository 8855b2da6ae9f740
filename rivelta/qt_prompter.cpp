// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_prompter.h"

#include "file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace rivelta {

// Turns each Prompter call into a modal Qt box or dialog over m_parent and translates what the
// user did back into the Prompter's terms. Each call builds its box on the stack, runs it with
// exec() and reads the answer while the box still exists. No call leaves anything behind in the
// object; a chosen file is remembered in the caller's FileDialogState.
Prompter::Answer QtPrompter::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton, m_parent);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

int QtPrompter::ask(const QString &text, const QStringList &buttons, int defaultButton)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton, m_parent);
    QList<QPushButton *> pushButtons;
    for (const QString &caption : buttons)
        pushButtons << box.addButton(caption, QMessageBox::ActionRole);
    // An index outside the list, such as -1, sets no default here and leaves the choice to Qt.
    if (defaultButton >= 0 && defaultButton < pushButtons.size())
        box.setDefaultButton(pushButtons.at(defaultButton));
    box.exec();
    // The buttons were appended in the order of the captions, so with "Replace" and "Keep" a click
    // on "Keep" gives 1.
    return int(pushButtons.indexOf(static_cast<QPushButton *>(box.clickedButton())));
}

void QtPrompter::message(const QString &caption, const QString &text, Icon icon)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None:
        qicon = QMessageBox::NoIcon;
        break;
    case Icon::Information:
        qicon = QMessageBox::Information;
        break;
    case Icon::Question:
        qicon = QMessageBox::Question;
        break;
    case Icon::Error:
        qicon = QMessageBox::Critical;
        break;
    }
    // Our texts separate lines with a lone carriage return, which a Qt label
    // does not break on.
    QString shown = text;
    // The pair goes first: "a\r\nb" becomes "a\nb", while replacing the lone return first would
    // turn it into two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QMessageBox box(qicon, caption, shown, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompter::chooseFile(FileDialogState &state)
{
    FileDialog dlg(m_parent, state.title);
    dlg.setUp(state);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // Reached only with a file chosen, so a cancelled dialog does not come to this assignment.
    state.fileName = dlg.selectedFiles().constFirst();
    return true;
}

} // namespace rivelta
