// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_dialog.h"

#include "status_text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace brxola {

// Shows olad's state and universes and lets the user choose where the channels go. The constructor
// builds the widgets, fills them from the current settings and asks for a first refresh of the
// data. Each refreshStatus call then pulls one status snapshot and updates the labels and the list
// from it. A choice in the list is copied to the universe box, and enteredSettings reads only the
// box, so a number can also be typed without olad listing it. accept checks and applies the
// result.
ConfigDialog::ConfigDialog(const OlaSettings &current, StatusSource status, Refresher refresh, Applier apply,
                           QWidget *parent)
    : PluginDialog(QStringLiteral("OLA (olad)"), parent), m_status(std::move(status)), m_refresh(std::move(refresh)),
      m_apply(std::move(apply))
{
    // The fields must exist before the lines below fill them.
    buildForm();
    m_universeSpin->setValue(current.universe);
    startSpin()->setValue(current.startAddress);
    chooseLevels(current.values == ValueMode::Levels);
    if (m_refresh)
        m_refresh();
    refreshEvery(250);
}

void ConfigDialog::buildForm()
{
    QVBoxLayout *layout = mainLayout();
    m_universeList = new QTreeWidget(this);
    m_universeList->setObjectName("universeList");
    m_universeList->setHeaderLabels(
        {QStringLiteral("Universe"), QStringLiteral("Name"), QStringLiteral("Patched devices")});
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
    addLayoutRows(form, QStringLiteral("Channel 1 goes to this DMX address, channel 32 to 31 later."));
    layout->addLayout(form);

    addMessageAndButtons();
}

void ConfigDialog::refreshStatus()
{
    if (!m_status)
        return;
    const OutputStatus s = m_status();
    statusLabel()->setText(statusText(s));
    m_listNote->setText(universeListNote(s.link.universeList, s.link.state));
    // Refilling the list on every call would disturb it while the user is reading, so only a new
    // generation does it. The count starts at 0, so a list of generation 0 is taken as already
    // shown.
    if (s.link.universeList.generation != m_shownGeneration)
        showUniverses(s.link.universeList);
}

void ConfigDialog::showUniverses(const UniverseList &list)
{
    m_shownGeneration = list.generation;
    // Signals stay blocked until this method returns, so neither clear nor setSelected reaches
    // onUniverseChosen and changes the box.
    const QSignalBlocker quiet(m_universeList); // filling the list is not a choice
    m_universeList->clear();
    for (const UniverseInfo &u : list.universes) {
        auto *item = new QTreeWidgetItem(
            m_universeList, {QString::number(u.id), QString::fromStdString(u.name), patchedDevicesText(u)});
        // The id is stored as a number beside the text, so onUniverseChosen need not parse a
        // label.
        item->setData(0, Qt::UserRole, u.id);
        // Follows the box, which may hold an edit not yet saved; if olad does not list that
        // universe, no row is selected.
        if (int(u.id) == m_universeSpin->value())
            item->setSelected(true);
    }
}

void ConfigDialog::onUniverseChosen()
{
    const QList<QTreeWidgetItem *> chosen = m_universeList->selectedItems();
    // Losing the selection leaves the box as it was.
    if (!chosen.isEmpty())
        m_universeSpin->setValue(chosen.first()->data(0, Qt::UserRole).toInt());
}

OlaSettings ConfigDialog::enteredSettings() const
{
    OlaSettings s;
    s.universe = m_universeSpin->value();
    s.startAddress = startSpin()->value();
    s.values = levelsChosen() ? ValueMode::Levels : ValueMode::OnOff;
    return s;
}

void ConfigDialog::accept()
{
    const OlaSettings s = enteredSettings();
    QString problem = validateSettings(s);
    // Settings that fail validation never reach m_apply, so the first problem found is the one
    // shown.
    if (problem.isEmpty() && m_apply)
        problem = m_apply(s);
    // Set on success too, when the empty text replaces an earlier error.
    setMessage(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace brxola
