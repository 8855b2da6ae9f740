// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Prompter for tests: it answers from queues filled beforehand and records
// every call, so no modal loop ever runs.
//
//   FakePrompter fp;
//   fp.answers << Prompter::Answer::No;            // the next confirm()
//   fp.files << "/tmp/x.LTP";                      // the next chooseFile(); "" cancels
//   fp.choices << 1;                               // the next ask(): its second button
//   MainWindow form(&fp);
//   ...
//   QCOMPARE(fp.messages.size(), 1);
//   QCOMPARE(fp.messages[0].text, "Error.");
#include "prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace rivelta {

class FakePrompter : public Prompter
{
public:
    struct Message
    {
        QString caption;
        QString text;
        Icon icon;
    };
    struct Dialog
    {
        FileDialogState state; // as it was when the dialog opened
    };

    // --- answers, taken in order; an empty queue answers Cancel / no file /
    // Escape (-1)
    QQueue<Answer> answers;
    QQueue<QString> files;
    QQueue<int> choices;

    // --- what was asked
    QStringList questions;
    struct Asked
    {
        QString text;
        QStringList buttons;
        int defaultButton;
    };
    QList<Asked> asked;
    QList<Message> messages;
    QList<Dialog> dialogs;

    Answer confirm(const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? Answer::Cancel : answers.dequeue();
    }

    int ask(const QString &text, const QStringList &buttons, int defaultButton) override
    {
        asked << Asked{text, buttons, defaultButton};
        return choices.isEmpty() ? -1 : choices.dequeue();
    }

    void message(const QString &caption, const QString &text, Icon icon) override
    {
        messages << Message{caption, text, icon};
    }

    bool chooseFile(FileDialogState &state) override
    {
        dialogs << Dialog{state};
        const QString pick = files.isEmpty() ? QString() : files.dequeue();
        if (pick.isEmpty())
            return false;
        state.fileName = pick;
        return true;
    }

    // The texts of every message box, in order.
    QStringList messageTexts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }
};

} // namespace rivelta
