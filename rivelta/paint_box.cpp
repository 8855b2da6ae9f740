// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint_box.h"

#include <QPainter>

namespace rivelta {

// Hands a callback a painter with the stored colour as brush and the widget's font, and paints
// nothing without a callback.
PaintBox::PaintBox(QWidget *parent) : QWidget(parent), m_colour(192, 192, 192)
{
    setFocusPolicy(Qt::NoFocus);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    if (!m_paint)
        return;
    QPainter painter(this);
    painter.setBrush(m_colour);
    painter.setFont(font());
    m_paint(painter);
}

} // namespace rivelta
