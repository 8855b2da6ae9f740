// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide_window.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace rivelta {

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 640;

// The button starts disabled because a new browser has no history; its availability signals switch
// it on later. The parent owns the button.
QToolButton *navigationButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                              const QKeySequence &keys)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // Must come after setText, which replaces the button's shortcut with whatever mnemonic the
    // caption holds, or clears it.
    b->setShortcut(keys);
    b->setEnabled(false);
    return b;
}

} // namespace

// Qt::Window keeps this a separate top-level window even with a parent, which still owns it.
GuideWindow::GuideWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("guideWindow"));
    setWindowTitle(QStringLiteral("Rivelta Help"));
    resize(kWidth, kHeight);

    m_backButton =
        navigationButton(this, "guideBackButton", QStringLiteral("Back"), QStyle::SP_ArrowBack, QKeySequence::Back);
    m_forwardButton = navigationButton(this, "guideForwardButton", QStringLiteral("Forward"), QStyle::SP_ArrowForward,
                                       QKeySequence::Forward);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("guideBrowser"));
    // Guide pages open here; the web goes to the browser.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_forwardButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    // The stretch of 1 gives the browser all the height the button row does not need.
    layout->addWidget(m_browser, 1);

    connect(m_backButton, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forwardButton, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // The browser reports availability as a bool after each move through its history, and that
    // bool goes straight into setEnabled.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_backButton, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forwardButton, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &GuideWindow::onSourceChanged);
    // Closing only hides the window, since WA_DeleteOnClose is not set here, so a later showPage
    // finds the same browser and history.
    auto *close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void GuideWindow::showPage(const QString &path)
{
    m_browser->setSource(QUrl::fromLocalFile(path));
    // For a window already open behind others show changes nothing; raise and activateWindow bring
    // it forward.
    show();
    raise();
    activateWindow();
}

// Runs for followed links, Back and Forward as well as showPage, so the caption tracks the page
// displayed.
void GuideWindow::onSourceChanged(const QUrl &)
{
    const QString title = m_browser->documentTitle();
    // A page titled "Playback" gives "Playback - Rivelta Help"; an untitled one gives the plain
    // caption.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Rivelta Help") : QStringLiteral("%1 - Rivelta Help").arg(title));
}

} // namespace rivelta
