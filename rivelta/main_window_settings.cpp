// SPDX-License-Identifier: GPL-3.0-or-later
// The saved settings: window bounds, dialog folders, the last plugin and Keep time.
#include "main_window.h"

#include "folder_of.h"
#include "settings_names.h"
#include "settings_store.h"
#include "window_bounds.h"

#include <QAction>
#include <QFileInfo>
#include <QWindow>

namespace names = rivelta::settings;

namespace rivelta {

void MainWindow::openSettings()
{
    m_settings = std::make_unique<rivelta::SettingsStore>();
    m_settings->openKey(names::kKeyPath, true); // a failed open makes every read fail
}

void MainWindow::closeSettings()
{
    if (m_settings)
        m_settings->closeKey();
    m_settings.reset();
}

// The reads stop at the first failure (the caller swallows it); each value
// is applied right after its read, so what came before stays applied.
void MainWindow::readSettings()
{
    // Whichever bounds end up applied, the window must open within reach:
    // bounds that touch no screen give way to those it had before, and those
    // that do are fitted into that screen's free area (a smaller monitor, or
    // a larger scale than when they were saved).
    struct KeepReachable
    {
        MainWindow *window;
        QRect before;
        ~KeepReachable()
        {
            const std::optional<QRect> fitted = rivelta::fitIntoScreens(window->outerBounds(), rivelta::screenAreas());
            window->setOuterBounds(fitted.value_or(before));
        }
    } keepReachable{this, outerBounds()};

    QRect bounds = outerBounds();
    bounds.moveLeft(m_settings->readInteger(names::kMainFormLeft));
    setOuterBounds(bounds);
    bounds.moveTop(m_settings->readInteger(names::kMainFormTop));
    setOuterBounds(bounds);
    bounds.setWidth(m_settings->readInteger(names::kMainFormWidth));
    setOuterBounds(bounds);
    bounds.setHeight(m_settings->readInteger(names::kMainFormHeight));
    setOuterBounds(bounds);

    // Until a plugin folder is saved, Load keeps starting among the plugins we ship.
    const QString pluginDir = m_settings->readText(names::kBRXPDir);
    if (!pluginDir.isEmpty())
        m_openPluginDialog.initialDir = pluginDir;
    const QString patternDir = m_settings->readText(names::kLTPDir);
    if (!patternDir.isEmpty()) {
        m_openPatternDialog.initialDir = patternDir;
        m_savePatternDialog.initialDir = patternDir;
    }

    if (m_options.loadLastPlugin)
        restoreLastPlugin();
}

// A maximized window saves its maximized bounds; a minimized one the bounds
// it has when restored.
void MainWindow::writeSettings()
{
    QRect bounds = outerBounds();
    if (isMinimized()) {
        const QWindow *handle = windowHandle();
        bounds = normalGeometry().marginsAdded(handle ? handle->frameMargins() : QMargins());
    }
    m_settings->writeInteger(names::kMainFormLeft, bounds.left());
    m_settings->writeInteger(names::kMainFormTop, bounds.top());
    m_settings->writeInteger(names::kMainFormWidth, bounds.width());
    m_settings->writeInteger(names::kMainFormHeight, bounds.height());

    if (!m_openPluginDialog.fileName.isEmpty())
        m_settings->writeText(names::kBRXPDir, rivelta::folderOfPlatformPath(m_openPluginDialog.fileName));
    if (!m_openPatternDialog.fileName.isEmpty())
        m_settings->writeText(names::kLTPDir, rivelta::folderOfPlatformPath(m_openPatternDialog.fileName));
    m_settings->writeInteger(names::kKeepTime, m_keepTimeAction->isChecked() ? 1 : 0);
    m_settings->writeInteger(names::kStopLampsOff, m_stopLampsOffAction->isChecked() ? 1 : 0);
}

// Read on its own: a store written before the setting existed lacks it, and
// that must not stop the other reads, nor they this one.
void MainWindow::readPlaybackSettings()
{
    const auto readSwitch = [this](QAction *item, const QString &name) {
        try {
            item->setChecked(m_settings->readInteger(name) != 0);
        } catch (...) {}
    };
    readSwitch(m_keepTimeAction, names::kKeepTime);
    readSwitch(m_stopLampsOffAction, names::kStopLampsOff);
}

} // namespace rivelta
