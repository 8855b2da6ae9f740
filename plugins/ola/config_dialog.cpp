// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_dialog.h"

#include "status_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace brxola {

ConfigDialog::ConfigDialog(const OlaSettings &current, StatusSource status, Refresher refresh,
                           Applier apply, QWidget *parent)
    : QDialog(parent), m_status(std::move(status)), m_refresh(std::move(refresh)), m_apply(std::move(apply))
{
    setWindowTitle(QStringLiteral("OLA (olad)"));
    buildForm();
    m_universeSpin->setValue(current.universe);
    m_startSpin->setValue(current.startAddress);
    m_valuesBox->setCurrentIndex(current.values == ValueMode::OnOff ? 0 : 1);
    if (m_refresh)
        m_refresh();
    refreshStatus();
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refreshStatus(); });
    timer->start(250);
}

void ConfigDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName("statusLabel");
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_statusLabel);

    m_universeList = new QTreeWidget(this);
    m_universeList->setObjectName("universeList");
    m_universeList->setHeaderLabels({QStringLiteral("Universe"), QStringLiteral("Name"),
                                    QStringLiteral("Patched devices")});
    m_universeList->setRootIsDecorated(false);
    m_universeList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_universeList, &QTreeWidget::itemSelectionChanged, this, [this] { onUniverseChosen(); });
    layout->addWidget(m_universeList);

    auto *listRow = new QHBoxLayout;
    m_listNote = new QLabel(this);
    m_listNote->setObjectName("listNote");
    m_listNote->setWordWrap(true);
    listRow->addWidget(m_listNote, 1);
    auto *refreshButton = new QPushButton(QStringLiteral("&Refresh"), this);
    refreshButton->setObjectName("refreshButton");
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        if (m_refresh)
            m_refresh();
        refreshStatus();
    });
    listRow->addWidget(refreshButton);
    layout->addLayout(listRow);

    auto *webLink = new QLabel(this);
    webLink->setObjectName("webLink");
    webLink->setText(QStringLiteral("Patch devices to universes in <a href=\"%1\">olad's web page (%1)</a>.")
                         .arg(QLatin1String(kWebPage)));
    webLink->setOpenExternalLinks(true); // the desktop's browser
    layout->addWidget(webLink);

    auto *form = new QFormLayout;
    m_universeSpin = new QSpinBox(this);
    m_universeSpin->setObjectName("universeSpin");
    m_universeSpin->setRange(kMinUniverse, kMaxUniverse);
    form->addRow(QStringLiteral("&Universe:"), m_universeSpin);
    m_startSpin = new QSpinBox(this);
    m_startSpin->setObjectName("startSpin");
    m_startSpin->setRange(0, 999); // checked on OK, so a wrong value gets a clear message
    m_startSpin->setToolTip(QStringLiteral("Channel 1 goes to this DMX address, channel 32 to 31 later."));
    form->addRow(QStringLiteral("&Start address:"), m_startSpin);
    m_valuesBox = new QComboBox(this);
    m_valuesBox->setObjectName("valuesBox");
    m_valuesBox->addItem(QStringLiteral("On/off: 0 is off, any other digit is full (255)"));
    m_valuesBox->addItem(QStringLiteral("Levels: digits 0 to 9 dim from 0 to 255"));
    form->addRow(QStringLiteral("&Values:"), m_valuesBox);
    layout->addLayout(form);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName("messageLabel");
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_messageLabel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons);
}

void ConfigDialog::refreshStatus()
{
    if (!m_status)
        return;
    const OutputStatus s = m_status();
    m_statusLabel->setText(statusText(s));
    m_listNote->setText(universeListNote(s.link.universeList, s.link.state));
    if (s.link.universeList.generation != m_shownGeneration)
        showUniverses(s.link.universeList);
}

void ConfigDialog::showUniverses(const UniverseList &list)
{
    m_shownGeneration = list.generation;
    const QSignalBlocker quiet(m_universeList); // filling the list is not a choice
    m_universeList->clear();
    for (const UniverseInfo &u : list.universes) {
        auto *item = new QTreeWidgetItem(m_universeList, {QString::number(u.id), QString::fromStdString(u.name),
                                                         patchedDevicesText(u)});
        item->setData(0, Qt::UserRole, u.id);
        if (int(u.id) == m_universeSpin->value())
            item->setSelected(true);
    }
}

void ConfigDialog::onUniverseChosen()
{
    const QList<QTreeWidgetItem *> chosen = m_universeList->selectedItems();
    if (!chosen.isEmpty())
        m_universeSpin->setValue(chosen.first()->data(0, Qt::UserRole).toInt());
}

OlaSettings ConfigDialog::enteredSettings() const
{
    OlaSettings s;
    s.universe = m_universeSpin->value();
    s.startAddress = m_startSpin->value();
    s.values = m_valuesBox->currentIndex() == 0 ? ValueMode::OnOff : ValueMode::Levels;
    return s;
}

QString ConfigDialog::message() const { return m_messageLabel->text(); }

void ConfigDialog::accept()
{
    const OlaSettings s = enteredSettings();
    QString problem = validateSettings(s);
    if (problem.isEmpty() && m_apply)
        problem = m_apply(s);
    m_messageLabel->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace brxola
