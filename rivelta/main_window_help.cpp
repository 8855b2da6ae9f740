// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: the guides that ship with rivelta, and the About box.
#include "main_window.h"

#include "about_text.h"
#include "plugin_guide.h"
#include "shipped_path.h"

#include <QCoreApplication>
#include <QDir>

namespace rivelta {

// Without a browser launcher the page would open nowhere, silently: say
// where it lies so it can be opened by hand.
void MainWindow::showGuidePage(const QString &page)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    if (m_prompter->openUrl(rivelta::guidePageUrl(appDir, page)))
        return;
    m_prompter->message(QStringLiteral("Rivelta"),
                        QStringLiteral("No web browser could be started to show the page.\rIt is at: %1")
                            .arg(QDir::toNativeSeparators(rivelta::guidePagePath(appDir, page))),
                        rivelta::Prompter::Icon::Information);
}

void MainWindow::onGettingStartedTriggered()
{
    showGuidePage(QStringLiteral("getting-started.html"));
}

void MainWindow::onUserGuidesTriggered()
{
    showGuidePage(QStringLiteral("index.html"));
}

void MainWindow::onAboutTriggered()
{
    m_prompter->message(QStringLiteral("About Rivelta"),
                        rivelta::aboutText(QCoreApplication::applicationVersion(),
                                           rivelta::shippedOutputPluginFolder(QCoreApplication::applicationDirPath())),
                        rivelta::Prompter::Icon::Information);
}

} // namespace rivelta
