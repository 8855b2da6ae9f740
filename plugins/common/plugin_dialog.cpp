// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace brxplugin {
namespace {

// Texts from outside (a host typed, a system error) are shown, never read
// as markup.
QLabel *plainLabel(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Places only the state line. The other widgets stay null until addLayoutRows() and
// addMessageAndButtons() run, so a dialog must call those before it uses levelsChosen(),
// chooseLevels(), message() or setMessage().
PluginDialog::PluginDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    m_layout = new QVBoxLayout(this);
    m_statusLabel = plainLabel("statusLabel", this);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_layout->addWidget(m_statusLabel);
}

void PluginDialog::addLayoutRows(QFormLayout *form, const QString &startToolTip)
{
    m_startSpin = new QSpinBox(this);
    m_startSpin->setObjectName("startSpin");
    // Wider than the 1 to 481 of the channel layout on purpose: a tighter range would keep 500
    // from being entered, and OK could not explain what is wrong with it.
    m_startSpin->setRange(0, 999);
    m_startSpin->setToolTip(startToolTip);
    form->addRow(QStringLiteral("&Start address:"), m_startSpin);

    m_valuesBox = new QComboBox(this);
    m_valuesBox->setObjectName("valuesBox");
    // The order of these two items is what levelsChosen() and chooseLevels() rely on: index 0 is
    // on/off, 1 is levels.
    m_valuesBox->addItem(QStringLiteral("On/off: 0 is off, any other digit is full (255)"));
    m_valuesBox->addItem(QStringLiteral("Levels: digits 0 to 9 dim from 0 to 255"));
    form->addRow(QStringLiteral("&Values:"), m_valuesBox);
}

bool PluginDialog::levelsChosen() const
{
    return m_valuesBox->currentIndex() == 1;
}

void PluginDialog::chooseLevels(bool levels)
{
    m_valuesBox->setCurrentIndex(levels ? 1 : 0);
}

void PluginDialog::addMessageAndButtons()
{
    m_messageLabel = plainLabel("messageLabel", this);
    m_messageLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    m_layout->addWidget(m_messageLabel);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so a dialog that overrides it can check its fields first and stay open
    // with a message.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    m_layout->addWidget(m_buttons);
}

QString PluginDialog::message() const
{
    return m_messageLabel->text();
}

void PluginDialog::setMessage(const QString &text)
{
    m_messageLabel->setText(text);
}

void PluginDialog::refreshEvery(int milliseconds)
{
    // Fills the state line at once instead of leaving it until the first timeout.
    refreshStatus();
    // The dialog owns the timer, so the refreshing ends when the dialog is destroyed.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refreshStatus(); });
    timer->start(milliseconds);
}

} // namespace brxplugin
