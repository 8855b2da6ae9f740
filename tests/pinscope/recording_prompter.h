// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prompter.h"

#include <QString>

#include <vector>

// Answers the window's information box at once and remembers what it showed.
class RecordingPrompter final : public pinscope::Prompter
{
public:
    struct Shown
    {
        QString title;
        QString text;
    };

    void information(QWidget *, const QString &title, const QString &text) override { shown.push_back({title, text}); }

    std::vector<Shown> shown;
};
