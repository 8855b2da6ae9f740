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
    : QDialog(parent), status_(std::move(status)), refresh_(std::move(refresh)), apply_(std::move(apply))
{
    setWindowTitle(QStringLiteral("OLA (olad)"));
    buildForm();
    universeSpin_->setValue(current.universe);
    startSpin_->setValue(current.startAddress);
    valuesBox_->setCurrentIndex(current.values == ValueMode::OnOff ? 0 : 1);
    if (refresh_)
        refresh_();
    refreshStatus();
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refreshStatus(); });
    timer->start(250);
}

void ConfigDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName("statusLabel");
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(statusLabel_);

    universeList_ = new QTreeWidget(this);
    universeList_->setObjectName("universeList");
    universeList_->setHeaderLabels({QStringLiteral("Universe"), QStringLiteral("Name"),
                                    QStringLiteral("Patched devices")});
    universeList_->setRootIsDecorated(false);
    universeList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(universeList_, &QTreeWidget::itemSelectionChanged, this, [this] { onUniverseChosen(); });
    layout->addWidget(universeList_);

    auto *listRow = new QHBoxLayout;
    listNote_ = new QLabel(this);
    listNote_->setObjectName("listNote");
    listNote_->setWordWrap(true);
    listRow->addWidget(listNote_, 1);
    auto *refreshButton = new QPushButton(QStringLiteral("&Refresh"), this);
    refreshButton->setObjectName("refreshButton");
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        if (refresh_)
            refresh_();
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
    universeSpin_ = new QSpinBox(this);
    universeSpin_->setObjectName("universeSpin");
    universeSpin_->setRange(kMinUniverse, kMaxUniverse);
    form->addRow(QStringLiteral("&Universe:"), universeSpin_);
    startSpin_ = new QSpinBox(this);
    startSpin_->setObjectName("startSpin");
    startSpin_->setRange(0, 999); // checked on OK, so a wrong value gets a clear message
    startSpin_->setToolTip(QStringLiteral("Channel 1 goes to this DMX address, channel 32 to 31 later."));
    form->addRow(QStringLiteral("&Start address:"), startSpin_);
    valuesBox_ = new QComboBox(this);
    valuesBox_->setObjectName("valuesBox");
    valuesBox_->addItem(QStringLiteral("On/off: 0 is off, any other digit is full (255)"));
    valuesBox_->addItem(QStringLiteral("Levels: digits 0 to 9 dim from 0 to 255"));
    form->addRow(QStringLiteral("&Values:"), valuesBox_);
    layout->addLayout(form);

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName("messageLabel");
    messageLabel_->setWordWrap(true);
    messageLabel_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(messageLabel_);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons);
}

void ConfigDialog::refreshStatus()
{
    if (!status_)
        return;
    const OutputStatus s = status_();
    statusLabel_->setText(StatusText(s));
    listNote_->setText(UniverseListNote(s.link.universeList, s.link.state));
    if (s.link.universeList.generation != shownGeneration_)
        showUniverses(s.link.universeList);
}

void ConfigDialog::showUniverses(const UniverseList &list)
{
    shownGeneration_ = list.generation;
    const QSignalBlocker quiet(universeList_); // filling the list is not a choice
    universeList_->clear();
    for (const UniverseInfo &u : list.universes) {
        auto *item = new QTreeWidgetItem(universeList_, {QString::number(u.id), QString::fromStdString(u.name),
                                                         PatchedDevicesText(u)});
        item->setData(0, Qt::UserRole, u.id);
        if (int(u.id) == universeSpin_->value())
            item->setSelected(true);
    }
}

void ConfigDialog::onUniverseChosen()
{
    const QList<QTreeWidgetItem *> chosen = universeList_->selectedItems();
    if (!chosen.isEmpty())
        universeSpin_->setValue(chosen.first()->data(0, Qt::UserRole).toInt());
}

OlaSettings ConfigDialog::enteredSettings() const
{
    OlaSettings s;
    s.universe = universeSpin_->value();
    s.startAddress = startSpin_->value();
    s.values = valuesBox_->currentIndex() == 0 ? ValueMode::OnOff : ValueMode::Levels;
    return s;
}

QString ConfigDialog::message() const { return messageLabel_->text(); }

void ConfigDialog::accept()
{
    const OlaSettings s = enteredSettings();
    QString problem = ValidateSettings(s);
    if (problem.isEmpty() && apply_)
        problem = apply_(s);
    messageLabel_->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace brxola
