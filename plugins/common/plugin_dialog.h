// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Configure dialogs of the shipped plugins share: the plugin's state
// in a line at the top, read again while the dialog is open; the start
// address and the values of the channel layout; a red line that says why OK
// did not close the dialog; OK and Cancel. A dialog adds its own fields
// between them.
#include "dialog_thread.h"

#include <QApplication>
#include <QDialog>

#include <utility>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace brxplugin {

class PluginDialog : public QDialog
{
public:
    // The message under the fields: why OK did not close the dialog.
    QString message() const;

protected:
    // Lays out the state line; the dialog's own fields follow it.
    PluginDialog(const QString &title, QWidget *parent);

    QVBoxLayout *mainLayout() const { return m_layout; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QSpinBox *startSpin() const { return m_startSpin; }
    QComboBox *valuesBox() const { return m_valuesBox; }
    QDialogButtonBox *buttons() const { return m_buttons; }

    // The start address (checked on OK, so a wrong value gets a clear
    // message) and the values, as rows of form.
    void addLayoutRows(QFormLayout *form, const QString &startToolTip);
    // Index of the values box: 0 on/off, 1 levels.
    bool levelsChosen() const;
    void chooseLevels(bool levels);

    // The message line, then OK and Cancel; last in the layout.
    void addMessageAndButtons();
    void setMessage(const QString &text);

    // refreshStatus() now and every interval while the dialog is open.
    void refreshEvery(int milliseconds);
    virtual void refreshStatus() = 0;

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_statusLabel = nullptr;
    QSpinBox *m_startSpin = nullptr;
    QComboBox *m_valuesBox = nullptr;
    QLabel *m_messageLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

// BRX_about: a plugin's Dialog, made from args and the host's active window,
// shown until it is closed; nothing where canShowDialogs() says no.
template<typename Dialog, typename... Args> void showPluginDialog(Args &&...args)
{
    if (!canShowDialogs())
        return;
    Dialog dialog(std::forward<Args>(args)..., QApplication::activeWindow());
    dialog.exec();
}

} // namespace brxplugin
