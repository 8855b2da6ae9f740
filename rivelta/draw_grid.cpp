// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

namespace rivelta {

namespace {
const QColor kLineColour(192, 192, 192); // silver
const QColor kFocusFrame(0, 0, 0);
const QColor kMarkedRow(255, 196, 64); // amber: the row playing
} // namespace

QColor DrawGrid::focusFrameColour()
{
    return kFocusFrame;
}
QColor DrawGrid::markedRowColour()
{
    return kMarkedRow;
}

DrawGrid::DrawGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, moves would arrive only while a button is down, and mouseMove() reports
    // hovering too.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill the whole damaged
    // area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    m_autoScroll.setInterval(kAutoScrollMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &DrawGrid::autoScrollStep);
    updateScrollBars();
}

// --- geometry

int DrawGrid::visibleRowCount() const
{
    // The line below the last row need not fit, hence the added kLineWidth: a height of 33 holds
    // 16 + 1 + 16, and (33 + 1) / 17 = 2 rows.
    return std::max(1, (viewport()->height() + kLineWidth) / kPitch);
}

int DrawGrid::visibleColCount() const
{
    return std::max(1, (viewport()->width() + kLineWidth) / kPitch);
}

int DrawGrid::maxTopRow() const
{
    return std::max(0, m_rowCount - visibleRowCount());
}
int DrawGrid::maxLeftCol() const
{
    return std::max(0, kColumns - visibleColCount());
}

int DrawGrid::columnAtX(int x) const
{
    // Integer division rounds toward zero, so without this check x = -5 would count as the left
    // column.
    if (x < 0)
        return -1;
    const int col = m_leftCol + x / kPitch;
    return col < kColumns ? col : -1;
}

int DrawGrid::rowAtY(int y) const
{
    if (y < 0)
        return -1;
    // Summed in 64 bits, so a top row near the int limit cannot overflow.
    const qint64 row = qint64(m_topRow) + y / kPitch;
    return row < m_rowCount ? int(row) : -1;
}

QPoint DrawGrid::mouseCoord(QPoint clientPos) const
{
    return {columnAtX(clientPos.x()), rowAtY(clientPos.y())};
}

QRect DrawGrid::cellRect(int col, int row) const
{
    // The result is relative to the view and may lie outside it: with m_leftCol 1, column 3 starts
    // at x = 34 and column 0 at x = -17.
    return QRect((col - m_leftCol) * kPitch, (row - m_topRow) * kPitch, kCellSize, kCellSize);
}

// --- rows, view and current cell

void DrawGrid::setRowCount(int n)
{
    // At least one row stays, which keeps the upper bound m_rowCount - 1 of the later clamps from
    // falling below 0.
    n = std::max(1, n);
    if (n == m_rowCount)
        return;
    m_rowCount = n;
    m_row = std::min(m_row, n - 1);
    // An anchor of -1 passes through min unchanged, so "no range" stays "no range".
    m_rangeAnchor = std::min(m_rangeAnchor, n - 1);
    updateScrollBars();
    viewport()->update();
}

void DrawGrid::setCurrentCell(int col, int row)
{
    if (moveTo(col, row))
        ensureVisible(m_col, m_row);
}

// Only repaints the two cells involved; scrolling is left to the caller. The key handler relies on
// the false result to raise no click when the cell is already at the edge.
bool DrawGrid::moveTo(int col, int row)
{
    col = std::clamp(col, 0, kColumns - 1);
    row = std::clamp(row, 0, m_rowCount - 1);
    if (col == m_col && row == m_row)
        return false;
    updateCell(m_col, m_row); // the focus frame leaves it
    m_col = col;
    m_row = row;
    updateCell(m_col, m_row);
    return true;
}

void DrawGrid::setTopRow(int row)
{
    // The view moves through the scroll bar: a changed value calls scrollContentsBy, which
    // refreshes m_topRow before this returns. Callers such as autoScrollStep read the new m_topRow
    // straight away.
    verticalScrollBar()->setValue(std::clamp(row, 0, maxTopRow()));
}

void DrawGrid::setLeftCol(int col)
{
    horizontalScrollBar()->setValue(std::clamp(col, 0, maxLeftCol()));
}

void DrawGrid::ensureVisible(int col, int row)
{
    // Scrolls no further than needed, each axis on its own. With m_topRow 10 and 5 visible rows,
    // row 17 gives 17 - 5 + 1 = 13, so rows 13 to 17 show.
    if (row < m_topRow)
        setTopRow(row);
    else if (row > m_topRow + visibleRowCount() - 1)
        setTopRow(row - visibleRowCount() + 1);
    if (col < m_leftCol)
        setLeftCol(col);
    else if (col > m_leftCol + visibleColCount() - 1)
        setLeftCol(col - visibleColCount() + 1);
}

void DrawGrid::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, maxTopRow());
    v->setPageStep(visibleRowCount());
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, maxLeftCol());
    h->setPageStep(visibleColCount());
    // A smaller range can pull the bar's value back, so the view's origin is read again from the
    // bars.
    m_topRow = v->value();
    m_leftCol = h->value();
}

void DrawGrid::scrollContentsBy(int, int)
{
    // The deltas count rows and columns, not pixels, so the origin is taken from the bars and the
    // whole viewport repainted.
    m_topRow = verticalScrollBar()->value();
    m_leftCol = horizontalScrollBar()->value();
    viewport()->update();
}

void DrawGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// --- painting: lines first, then every cell in the damaged area

void DrawGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    // The band goes under lines and cells. Cutting it to the damaged area leaves nothing to fill
    // when the marked row is out of view.
    if (m_markedRow >= 0)
        painter.fillRect(QRect(0, (m_markedRow - m_topRow) * kPitch, viewport()->width(), kCellSize) & area,
                         kMarkedRow);

    // Turns damaged pixels into cell indexes: with m_topRow 5, a damaged top of 40 gives 5 + 40 /
    // 17 = row 7. Partly damaged cells count in full.
    const int firstRow = m_topRow + std::max(0, area.top()) / kPitch;
    const int lastRow = int(std::min<qint64>(m_rowCount - 1, qint64(m_topRow) + area.bottom() / kPitch));
    const int firstCol = m_leftCol + std::max(0, area.left()) / kPitch;
    const int lastCol = std::min(kColumns - 1, m_leftCol + area.right() / kPitch);
    // Damage wholly beyond the last row or column keeps just the white fill and any band.
    if (firstRow > lastRow || firstCol > lastCol)
        return;
    drawLines(painter, firstRow, lastRow, lastCol);
    if (!m_drawCell)
        return;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col)
            m_drawCell(painter, col, row, cellRect(col, row));
    }
    // Drawn after the cells, which would otherwise paint over it.
    if (hasFocus())
        drawFocusFrame(painter);
}

// Around the current cell, on its outer pixels: the squares the cells draw
// are inset, so the frame never hides what a cell shows.
void DrawGrid::drawFocusFrame(QPainter &painter)
{
    painter.setPen(QPen(kFocusFrame, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more to the right and below, so the 16-pixel
    // cell is cut to 15.
    painter.drawRect(cellRect(m_col, m_row).adjusted(0, 0, -1, -1));
}

void DrawGrid::updateCell(int col, int row)
{
    viewport()->update(cellRect(col, row));
}

void DrawGrid::updateRow(int row)
{
    if (row >= 0)
        viewport()->update(QRect(0, (row - m_topRow) * kPitch, viewport()->width(), kPitch));
}

void DrawGrid::setMarkedRow(int row)
{
    if (row == m_markedRow)
        return;
    // The old row is marked for repaint while m_markedRow still names it; otherwise its band would
    // stay on screen.
    updateRow(m_markedRow);
    m_markedRow = row;
    updateRow(m_markedRow);
    emit markedRowChanged(row);
}

void DrawGrid::drawLines(QPainter &painter, int firstRow, int lastRow, int lastCol)
{
    // The lines run right of and below every cell, across the cells' extent.
    const int right = (lastCol - m_leftCol) * kPitch + kCellSize;
    // Both extents stop at the last cell, and kLineWidth is added to close the corner: for three
    // columns right is 2 * 17 + 16 = 50, and a width of 51 reaches the vertical line at x = 50.
    const int bottom = (lastRow - m_topRow) * kPitch + kCellSize;
    const int top = (firstRow - m_topRow) * kPitch;
    for (int row = firstRow; row <= lastRow; ++row)
        painter.fillRect(0, (row - m_topRow) * kPitch + kCellSize, right + kLineWidth, kLineWidth, kLineColour);
    for (int col = m_leftCol; col <= lastCol; ++col)
        painter.fillRect((col - m_leftCol) * kPitch + kCellSize, top, kLineWidth, bottom + kLineWidth - top,
                         kLineColour);
}

// --- mouse

void DrawGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const QPoint cell = mouseCoord(pos);
        if (cell.x() >= 0 && cell.y() >= 0 && event->modifiers().testFlag(Qt::ShiftModifier)) {
            // Only the column moves here. The row must stay until extendRowRange has taken it as
            // the anchor of a new range. No drag begins, so the release raises no clicked().
            setCurrentCell(cell.x(), m_row);
            extendRowRange(cell.y());
        } else if (cell.x() >= 0 && cell.y() >= 0) {
            setCurrentCell(cell.x(), cell.y());
            m_dragging = true;
            m_dragPos = pos;
        }
    }
    event->accept();
    // Sent for every button and after the selection, so a handler already sees the new current
    // cell.
    emit mouseDown(event->button(), pos);
}

void DrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        m_dragPos = pos;
        if (viewport()->rect().contains(pos)) {
            m_autoScroll.stop();
            const QPoint cell = mouseCoord(pos);
            if (cell.x() >= 0 && cell.y() >= 0)
                setCurrentCell(cell.x(), cell.y());
        } else if (!m_autoScroll.isActive()) {
            m_autoScroll.start();
        }
    }
    event->accept();
    emit mouseMove(pos);
}

void DrawGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a drag begun by a plain left press ends in a click.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    stopDragging();
    m_clickRepeats = false;
    // The range goes before clicked(), so its handlers find the current row alone.
    clearRowRange();
    emit clicked();
}

void DrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click selects nothing: the first press
    // and release already did.
    setFocus(Qt::MouseFocusReason);
    // With m_dragging off, the release that follows raises no second clicked().
    stopDragging();
    event->accept();
    emit mouseDown(event->button(), event->position().toPoint());
}

void DrawGrid::stopDragging()
{
    m_dragging = false;
    m_autoScroll.stop();
}

void DrawGrid::autoScrollStep()
{
    if (!m_dragging) {
        m_autoScroll.stop();
        return;
    }
    const QRect view = viewport()->rect();
    int col = m_col;
    int row = m_row;
    if (m_dragPos.y() < 0) {
        setTopRow(m_topRow - 1);
        // m_topRow is read after the scroll, already clamped. With m_topRow 10, 5 visible rows and
        // the pointer below, the top becomes 11 and the current row 11 + 5 - 1 = 15. An axis on
        // which the pointer is inside the view keeps its row or column.
        row = m_topRow;
    } else if (m_dragPos.y() >= view.height()) {
        setTopRow(m_topRow + 1);
        row = m_topRow + visibleRowCount() - 1;
    }
    if (m_dragPos.x() < 0) {
        setLeftCol(m_leftCol - 1);
        col = m_leftCol;
    } else if (m_dragPos.x() >= view.width()) {
        setLeftCol(m_leftCol + 1);
        col = m_leftCol + visibleColCount() - 1;
    }
    // The target is at the edge just scrolled to, so moveTo is enough and nothing needs
    // ensureVisible.
    moveTo(col, row);
}

void DrawGrid::leaveEvent(QEvent *event)
{
    // The grid's own leave, not the viewport's: passing onto the grid's scroll
    // bars keeps the pointer over the grid.
    emit mouseLeft();
    QAbstractScrollArea::leaveEvent(event);
}

void DrawGrid::focusInEvent(QFocusEvent *event)
{
    // The frame depends on hasFocus(), so the current cell is repainted whenever the focus comes
    // or goes.
    updateCell(m_col, m_row);
    QAbstractScrollArea::focusInEvent(event);
}

void DrawGrid::focusOutEvent(QFocusEvent *event)
{
    // m_dragging stays set, so a further move outside the view starts the scrolling again.
    m_autoScroll.stop();
    updateCell(m_col, m_row);
    QAbstractScrollArea::focusOutEvent(event);
}

} // namespace rivelta
