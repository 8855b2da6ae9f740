// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_bar.h"

#include <QPainter>
#include <qdrawutil.h>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionFrame>

namespace rivelta {

namespace {
constexpr int kPanelGap = 2;
}

StatusBar::StatusBar(QWidget *parent) : QWidget(parent), m_grip(new QSizeGrip(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatusBar::setPanelWidth(int i, int width)
{
    // at() checks the index and throws std::out_of_range for a panel that does not exist.
    if (m_panels.at(i).width == width)
        return;
    m_panels.at(i).width = width;
    // The whole bar is repainted because a new width also shifts the panels to the right; a new
    // text needs only its own panel.
    update();
}

void StatusBar::setPanelText(int i, const QString &text)
{
    if (m_panels.at(i).text == text)
        return;
    m_panels.at(i).text = text;
    update(panelRect(i));
}

// Sums the widths before panel i, counting negative ones as 0. With panel 0 at 50 in a bar 300
// wide, panel 1 starts at 50 and is 250 wide. In a bar only 40 wide it gets 0, not -10.
QRect StatusBar::panelRect(int i) const
{
    int left = 0;
    for (int k = 0; k < i; ++k)
        left += std::max(0, m_panels.at(k).width);
    const int right = (i == kPanels - 1) ? width() : left + std::max(0, m_panels.at(i).width);
    return QRect(left, 0, std::max(0, right - left), height());
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < kPanels; ++i) {
        // The gap is taken from the top and the right of each panel, so one of 2 pixels or less
        // has nothing left to draw and is skipped.
        const QRect r = panelRect(i).adjusted(0, kPanelGap, -kPanelGap, 0);
        if (r.width() <= 0)
            continue;
        qDrawShadePanel(&painter, r, palette(), true, 1);
        const QRect textArea = r.adjusted(3, 0, -3, 0);
        painter.setPen(palette().windowText().color());
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, m_panels.at(i).text);
    }
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grip is limited to a square of the bar's height and moved to the bottom right corner
    // again at each resize, since no layout places it.
    const QSize grip = m_grip->sizeHint().boundedTo(QSize(height(), height()));
    m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
}

} // namespace rivelta
