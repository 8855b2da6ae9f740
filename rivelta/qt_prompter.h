// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Prompter of the real program: Qt's message boxes and file dialogs.
#include "prompter.h"

class QWidget;

namespace rivelta {

class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent) : m_parent(parent) {}

    Answer confirm(const QString &text) override;
    int ask(const QString &text, const QStringList &buttons, int defaultButton) override;
    void message(const QString &caption, const QString &text, Icon icon) override;
    bool chooseFile(FileDialogState &state) override;

private:
    QWidget *m_parent;
};

} // namespace rivelta
