// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: the guides that ship with rivelta, and the About box.
#include "main_window.h"

#include "about_text.h"
#include "guide_window.h"
#include "plugin_guide.h"
#include "shipped_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rivelta {

// In a window of the program: see guide_window.h for why not the browser.
void MainWindow::showGuidePage(const QString &page)
{
    const QString path = rivelta::guidePagePath(QCoreApplication::applicationDirPath(), page);
    if (!QFileInfo(path).isFile()) {
        m_prompter->message(QStringLiteral("Rivelta"),
                            QStringLiteral("The guide page is missing: %1").arg(QDir::toNativeSeparators(path)),
                            rivelta::Prompter::Icon::Information);
        return;
    }
    if (!m_guideWindow)
        m_guideWindow = new rivelta::GuideWindow(this);
    m_guideWindow->showPage(path);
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
