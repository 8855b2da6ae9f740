// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu and the rig preview: the dock, the frames it shows, the
// rig it remembers, and the channels' names where the grid shows channels.
#include "main_window.h"

#include "draw_grid.h"
#include "rig_preview_dock.h"
#include "settings_names.h"
#include "settings_store.h"
#include "show_engine.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace names = rivelta::settings;

namespace rivelta {

void MainWindow::createRigPreview()
{
    m_rigDock = new RigPreviewDock(*m_prompter, this);
    m_rigDock->setFrameSource([this] { return rigFrame(); });
    // Docked on the right when the user docks it; it floats beside the window
    // when first shown (docked at once, it would take the grid's room in a
    // window sized for the grid alone).
    addDockWidget(Qt::RightDockWidgetArea, m_rigDock);
    m_rigDock->hide();

    m_rigPreviewAction = new QAction(QStringLiteral("&Rig preview"), this);
    m_rigPreviewAction->setObjectName(QStringLiteral("rigPreviewAction"));
    m_rigPreviewAction->setCheckable(true);
    connect(m_rigPreviewAction, &QAction::triggered, m_rigDock, [this](bool on) {
        if (on)
            m_rigDock->showPreview();
        else
            m_rigDock->hide();
    });
    connect(m_rigDock, &QDockWidget::visibilityChanged, m_rigPreviewAction,
            [this] { m_rigPreviewAction->setChecked(!m_rigDock->isHidden()); });
    m_viewMenu = new QMenu(QStringLiteral("&View"), m_menuBar);
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_viewMenu->addAction(m_rigPreviewAction);
    m_menuBar->insertMenu(m_playbackMenu->menuAction(), m_viewMenu);

    // While editing the preview follows the current row and its cells; while
    // playing, the steps (showRigFrame after each shown frame).
    connect(m_grid, &DrawGrid::clicked, m_rigDock, &RigPreviewDock::requestFrame);
    connect(m_pattern.get(), &Pattern::contentsChanged, m_rigDock, &RigPreviewDock::requestFrame);
    connect(m_rigDock, &RigPreviewDock::rigChanged, m_grid->viewport(), [this] { m_grid->viewport()->update(); });
}

OutputFrame MainWindow::rigFrame() const
{
    if (!hasPattern())
        return darkFrame();
    if (playing())
        return m_engine->lastFrame();
    return frameOfRow(pattern(), m_grid->currentRow());
}

void MainWindow::showRigFrame()
{
    m_rigDock->requestFrame();
}

QString MainWindow::channelLabel(int c) const
{
    const QString name = m_rigDock->rig().channelName(c);
    return name.isEmpty() ? QString::number(c) : QStringLiteral("%1 %2").arg(c).arg(name);
}

QString MainWindow::channelTip(int c) const
{
    const QString name = m_rigDock->rig().channelName(c);
    return name.isEmpty() ? QString() : QStringLiteral("Channel %1: %2").arg(c).arg(name);
}

void MainWindow::showChannelTitle()
{
    const QString name = m_rigDock->rig().channelName(m_rememberedChannel);
    m_channelMenu->setTitle(channelLabel(m_rememberedChannel));
    if (name.isEmpty()) {
        delete m_channelTitleAction;
        m_channelTitleAction = nullptr;
        return;
    }
    if (!m_channelTitleAction) {
        m_channelTitleAction = new QAction(m_channelMenu);
        m_channelTitleAction->setObjectName(QStringLiteral("channelTitleAction"));
        m_channelTitleAction->setEnabled(false);
        m_channelMenu->insertAction(m_channelEnabledAction, m_channelTitleAction);
    }
    m_channelTitleAction->setText(channelLabel(m_rememberedChannel).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void MainWindow::openStartRig(const QString &path)
{
    if (!m_rigDock->openRigFile(path)) {
        showError(m_rigDock->openProblem());
        return;
    }
    m_rigDock->showPreview();
}

// Read on their own: a store without them (an older one) opens no rig.
void MainWindow::readRigSettings()
{
    try {
        const QString path = m_settings->readText(names::kRigFile);
        if (!path.isEmpty())
            m_rigDock->openRigFile(path); // a problem is said in the preview
        // Shown once the window is: a floating preview before its window
        // would open where the window is not yet.
        if (m_settings->readInteger(names::kRigPreviewShown) != 0)
            QMetaObject::invokeMethod(m_rigDock, &RigPreviewDock::showPreview, Qt::QueuedConnection);
    } catch (...) {}
}

void MainWindow::writeRigSettings()
{
    try {
        m_settings->writeText(names::kRigFile, m_rigDock->rigFile());
        m_settings->writeInteger(names::kRigPreviewShown, m_rigDock->isHidden() ? 0 : 1);
    } catch (...) {}
}

} // namespace rivelta
