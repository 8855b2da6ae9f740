// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace pinscope {

// The window's only dialog goes through here, so tests can answer it without
// a modal loop.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A modal information box with one OK button; returns when it is closed.
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
};

class MessageBoxPrompter final : public Prompter
{
public:
    void information(QWidget *parent, const QString &title, const QString &text) override;
};

} // namespace pinscope
