// SPDX-License-Identifier: GPL-3.0-or-later
// The Hardware Output menu: load, configure and unload an output plugin.
#include "main_window.h"

#include "error.h"
#include "outside_text.h"
#include "plugin_guide.h"
#include "plugin_host.h"
#include "plugin_reload.h"
#include "plugin_status_poll.h"
#include "regular_file.h"
#include "settings_names.h"
#include "settings_store.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace names = rivelta::settings;

namespace {

const QString kLoadFailed = QStringLiteral("An error occurred while loading the BRXP.\r"
                                           "The file is damaged or not a valid BRX plugin.");

// The fixed sentence, then why the load failed in the system's or the
// plugin's words, so a 32-bit plugin, a missing DLL and a bad path can be
// told apart.
QString loadFailedText(const QString &why)
{
    if (why.isEmpty())
        return kLoadFailed;
    return kLoadFailed + u'\r' + rivelta::shownInBox(why);
}

// Replaces whatever plugin is loaded by the one at path, in slot 1.
// Configure and Unload are enabled exactly when it loaded.
bool replacePlugin(rivelta::PluginHost &host, QAction *configure, QAction *unload, const QString &path)
{
    host.freeAll();
    configure->setEnabled(false);
    unload->setEnabled(false);
    if (!host.load(path))
        return false;
    configure->setEnabled(true);
    unload->setEnabled(true);
    return true;
}

} // namespace

namespace rivelta {

// A Load that fails leaves the plugin loaded before in use, so what is loaded,
// what the status bar names and what the next start reloads stay one and the
// same: a file that is no plugin at all is refused before the loaded plugin is
// touched (no blackout, no new start of its output); one that fails inside its
// entry points had it freed, and it is loaded again.
void MainWindow::onPluginLoadTriggered()
{
    if (!m_prompter->chooseFile(m_openPluginDialog))
        return;
    const QString path = m_openPluginDialog.fileName;
    const QFileInfo picked(path);
    if (!picked.exists() || picked.isDir())
        return;
    // A named pipe or a device would block the loader, or worse.
    if (!rivelta::isRegularFile(path))
        throw rivelta::Error(QStringLiteral("Cannot open file %1").arg(rivelta::shownInBox(path)));
    const QString previous = m_pluginHost.path(1);
    QString why = previous.isEmpty() ? QString() : rivelta::PluginHost::checkLibrary(path);
    if (why.isEmpty()) {
        if (replacePlugin(m_pluginHost, m_pluginConfigureAction, m_pluginUnloadAction, path)) {
            m_pluginProblem.clear();
            m_settings->writeText(names::kBRXPFilename, path); // a failure reaches the error box
            return;
        }
        why = m_pluginHost.loadError();
        if (!previous.isEmpty()
            && !replacePlugin(m_pluginHost, m_pluginConfigureAction, m_pluginUnloadAction, previous))
            m_pluginProblem = QStringLiteral("%1 could not be loaded").arg(QFileInfo(previous).fileName());
    }
    QString text = loadFailedText(why);
    if (m_pluginHost.count() >= 1)
        text += QStringLiteral("\rThe output plugin loaded before stays in use: %1")
                    .arg(rivelta::shownInBox(m_pluginHost.shownName(1)));
    showState(); // before the box: its modal loop shows the window as it now is
    m_prompter->message(QStringLiteral("Error"), text, rivelta::Prompter::Icon::Error);
}

void MainWindow::onPluginConfigureTriggered()
{
    // What the user changed there shows at once, even when BRX_about failed.
    try {
        m_pluginHost.showAbout(1);
    } catch (...) {
        m_pluginHost.readStatus(1);
        throw;
    }
    m_pluginHost.readStatus(1);
}

void MainWindow::onPluginUnloadTriggered()
{
    m_pluginProblem.clear();
    m_pluginHost.freeAll();
    m_settings->writeText(names::kBRXPFilename, QString());
    m_pluginConfigureAction->setEnabled(false);
    m_pluginUnloadAction->setEnabled(false);
}

// What the plugin says of itself is read again once a second, playing or not,
// so the status bar follows a device unplugged or a service started. The
// timer runs on this thread: a read never falls inside a tick.
void MainWindow::createStatusPoll()
{
    m_statusPollTimer = new QTimer(this);
    m_statusPollTimer->setObjectName(QStringLiteral("statusPollTimer"));
    m_statusPollTimer->setInterval(
        std::chrono::duration_cast<std::chrono::milliseconds>(rivelta::PluginStatusPoll::kPeriod));
    connect(m_statusPollTimer, &QTimer::timeout, this, [this] {
        if (!rivelta::PluginStatusPoll::readAll(m_pluginHost).empty())
            showState();
    });
    m_statusPollTimer->start();
}

void MainWindow::onGetPluginsTriggered()
{
    showGuidePage(QStringLiteral("output-plugins.html"));
}

// The plugin of the previous run, loaded again at creation; a plugin that
// fails to load is named in the status bar, without a box. One that crashed
// the last start is not tried again, and the user is told why it is missing.
void MainWindow::restoreLastPlugin()
{
    const rivelta::PluginReload reload = rivelta::restorePluginOfLastRun(*m_settings, [this](const QString &path) {
        return replacePlugin(m_pluginHost, m_pluginConfigureAction, m_pluginUnloadAction, path);
    });
    if (reload.outcome == rivelta::PluginReload::Outcome::Failed)
        m_pluginProblem = QStringLiteral("%1 could not be loaded").arg(QFileInfo(reload.path).fileName());
    if (reload.outcome == rivelta::PluginReload::Outcome::Interrupted)
        m_prompter->message(QStringLiteral("Rivelta"), rivelta::interruptedReloadText(reload.path),
                            rivelta::Prompter::Icon::Information);
}

} // namespace rivelta
