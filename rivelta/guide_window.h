// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guides that ship with rivelta, shown in a window of the program. A
// browser cannot be relied on to show them: the desktop's launcher reports
// success as soon as it starts, whether or not a browser ever opens, and on
// a rig's controller or a session as root often none does. Guide pages open
// here with their pictures and links; addresses outside the guides go to the
// desktop's browser.
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace rivelta {

class GuideWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GuideWindow(QWidget *parent = nullptr);

    // Shows the page (a local HTML file) and brings the window up.
    void showPage(const QString &path);

    QTextBrowser *browser() const { return m_browser; }

private:
    void onSourceChanged(const QUrl &url);

    QTextBrowser *m_browser = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
};

} // namespace rivelta
