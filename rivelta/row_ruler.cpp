// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_ruler.h"

#include "draw_grid.h"
#include "readable_text.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace rivelta {

namespace {
const QColor kLoop(205, 222, 255);    // the rows Start to Stop
const QColor kLoopEdge(43, 116, 253); // the blue of a lit cell
constexpr int kPadding = 3;
// With at least three digits reserved, the column keeps its width until the grid reaches 1000
// rows.
constexpr int kMinDigits = 3;
} // namespace

QColor RowRuler::loopColour()
{
    return kLoop;
}

RowRuler::RowRuler(DrawGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("rowRuler"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The ruler has no scroll position of its own; it reads the grid's top row at each paint, so
    // every scroll must trigger one.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    fitWidth();
}

// The two are stored as given, without sorting: with start 5 and stop 3 no row passes the band
// test, so none is marked.
void RowRuler::setLoop(int start, int stop)
{
    if (start == m_start && stop == m_stop)
        return;
    m_start = start;
    m_stop = stop;
    update();
}

void RowRuler::fitWidth()
{
    // A grid of 90 rows still gets three digits, one of 1200 gets four. The width is measured with
    // eights, plus padding on both sides and 2 pixels for the loop's edge.
    const int digits = std::max<int>(kMinDigits, QString::number(m_grid->rowCount()).size());
    setFixedWidth(fontMetrics().horizontalAdvance(QString(digits, u'8')) + 2 * kPadding + 2);
    update();
}

// Ruler and viewport are mapped to their common window and subtracted, so the result holds however
// the two are nested. A viewport at y 40 and a ruler at y 30 give 10.
int RowRuler::firstRowTop() const
{
    return m_grid->viewport()->mapTo(window(), QPoint()).y() - mapTo(window(), QPoint()).y();
}

void RowRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int top = firstRowTop();
    // One row more than the grid counts as visible, to cover a row cut off at the bottom. The next
    // line stops at the grid's last row.
    const int visible = m_grid->visibleRowCount() + 1;
    const int last = std::min(m_grid->rowCount() - 1, m_grid->topRow() + visible);
    painter.setFont(font());
    for (int row = m_grid->topRow(); row <= last; ++row) {
        const QRect band(0, top + (row - m_grid->topRow()) * DrawGrid::kPitch, width(), DrawGrid::kCellSize);
        paintRow(painter, row, band);
    }
}

// Row 0 is the channel row and the last row the empty one that grows the
// pattern: neither is a step that Start or Stop can name.
void RowRuler::paintRow(QPainter &painter, int row, const QRect &rect)
{
    if (row == 0 || row >= m_grid->rowCount() - 1)
        return;
    QColor background = palette().window().color();
    // The mark wins over the loop's band, but the edge below is tested separately, so a marked row
    // inside the loop still has it.
    if (row == m_grid->markedRow())
        background = DrawGrid::markedRowColour();
    else if (row >= m_start && row <= m_stop)
        background = kLoop;
    painter.fillRect(rect, background);
    if (row >= m_start && row <= m_stop)
        painter.fillRect(rect.right() - 1, rect.top(), 2, rect.height() + 1, kLoopEdge);
    // The text colour is chosen against the background just painted, with the palette's own colour
    // as the preferred one.
    painter.setPen(readableTextColour(background, palette().windowText().color()));
    painter.drawText(rect.adjusted(0, 0, -kPadding - 2, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(row));
}

} // namespace rivelta
