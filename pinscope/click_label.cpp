// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_label.h"

#include <QMouseEvent>

namespace pinscope {

// Pairs a left press with its release through m_pressed, and leaves other buttons to QLabel.
void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the position test, so a release outside cancels the click.
    m_pressed = false;
    event->accept();
    // Qt sends the release to the pressed widget even when the pointer has left it, hence this
    // test.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace pinscope
