// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_strip_widget.h"

#include "draw_grid.h"
#include "output_strip.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace rivelta {

// Draws a frame's lamps under the columns of a grid, working out at each paint which column lies
// under each pixel. setGrid() ties the strip to the grid's scroll bar and move events, which only
// ask for a repaint; setFrame() keeps a pointer, so the frame must outlive its use here.
OutputStripWidget::OutputStripWidget(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void OutputStripWidget::setGrid(DrawGrid *grid)
{
    if (m_grid) {
        m_grid->removeEventFilter(this);
        disconnect(m_grid->horizontalScrollBar(), nullptr, this, nullptr);
    }
    m_grid = grid;
    if (m_grid) {
        // Scrolling changes which column lies under the strip at once, not
        // at the next step.
        connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        m_grid->installEventFilter(this);
    }
    update();
}

void OutputStripWidget::setFrame(const OutputFrame *frame)
{
    m_frame = frame;
    update();
}

bool OutputStripWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Move)
        update();
    return QWidget::eventFilter(watched, event);
}

void OutputStripWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_frame || !m_grid) {
        painter.fillRect(rect(), QColor(kStripSilver));
        return;
    }
    const QWidget *top = window();
    // Both positions are taken in the window, so their difference turns a strip x into a view x. A
    // strip at 0 and a view at 60 give -60: strip x 100 asks for the column at 40.
    const int toGrid = mapTo(top, QPoint()).x() - m_grid->viewport()->mapTo(top, QPoint()).x();
    const OutputStrip strip(*m_frame, [this, toGrid](int x) { return m_grid->columnAtX(x + toGrid); });
    strip.paintFull(painter, width(), height());
}

} // namespace rivelta
