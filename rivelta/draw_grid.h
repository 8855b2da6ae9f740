// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A grid of fixed-size cells that draws nothing of its own but its lines: every
// visible cell is painted by a callback. Rows may run into the millions, so the
// scroll bars count rows and columns, never pixels, and only the cells in view
// are painted.
//
// Selection follows the classic draw grid: a left press makes the cell under
// the pointer current and the current cell follows the pointer while the
// button is down (scrolling every 60 ms while the pointer is held beyond an
// edge); the release raises clicked() once. Every key that moves the current
// cell raises clicked() as well. Right and middle presses never move it.
//
// While the grid has the focus its current cell wears a frame, so keys draw
// where the user sees; one row may be marked (the row playing) with a band.
//
// Shift with a left press, Up, Down, Page Up or Page Down extends a range of
// rows from an anchor row instead: the current cell moves, nothing is clicked.
// Any click drops the range again. The context-menu key and Shift+F10 ask
// for the menu of the current cell.
#include "row_range.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QTimer>
#include <functional>

class QKeyEvent;

namespace rivelta {

class DrawGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kColumns = 32;
    static constexpr int kCellSize = 16;
    static constexpr int kLineWidth = 1;
    static constexpr int kPitch = kCellSize + kLineWidth;
    static constexpr int kAutoScrollMs = 60;

    using DrawCell = std::function<void(QPainter &painter, int col, int row, const QRect &rect)>;

    explicit DrawGrid(QWidget *parent = nullptr);

    // The painter is shared by all cells of one paint: a callback that changes
    // its pen, brush or font sets them again for the next cell itself.
    void setDrawCell(DrawCell draw) { m_drawCell = std::move(draw); }

    int columnCount() const { return kColumns; }
    int rowCount() const { return m_rowCount; }
    // Pulls the current cell and the view back into range without notifying.
    void setRowCount(int n);

    int currentCol() const { return m_col; }
    int currentRow() const { return m_row; }
    QPoint currentCell() const { return {m_col, m_row}; }
    // Moves the current cell without a click notification.
    void setCurrentCell(int col, int row);

    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    int leftCol() const { return m_leftCol; }
    void setLeftCol(int col);

    // Rows and columns that fit wholly in the view (at least 1).
    int visibleRowCount() const;
    int visibleColCount() const;

    // The cell under a point of the viewport: (col, row), each axis on its own,
    // -1 where the point lies beyond the last column or row (or before the first).
    QPoint mouseCoord(QPoint clientPos) const;
    // The column under x, walking columns of 17 px from the left column in
    // view; -1 beyond column 31 (the visible edge does not stop it) or for x < 0.
    int columnAtX(int x) const;
    int rowAtY(int y) const;
    // The cell's rectangle in viewport coordinates (lines excluded).
    QRect cellRect(int col, int row) const;

    bool autoScrolling() const { return m_autoScroll.isActive(); }
    // Whether the last clicked() came from a held key's repeat.
    bool clickRepeats() const { return m_clickRepeats; }

    // The rows from the anchor to the current row, or the current row alone
    // when no range was extended (hasRowRange() false).
    RowRange rowRange() const;
    bool hasRowRange() const { return m_rangeAnchor >= 0; }
    // anchor..end, end becoming the current row without a click notification.
    void setRowRange(int anchor, int end);
    void clearRowRange();

    // The row drawn with a band behind its cells; -1 for none.
    int markedRow() const { return m_markedRow; }
    void setMarkedRow(int row);
    static QColor focusFrameColour();
    static QColor markedRowColour();

signals:
    void clicked();
    void rowRangeChanged();
    // The marked row changed (setMarkedRow): rulers beside the rows follow it.
    void markedRowChanged(int row);
    void digitPressed(int digit);
    // The context-menu key or Shift+F10: the menu of the current cell.
    void menuKeyPressed();
    void mouseDown(Qt::MouseButton button, const QPoint &pos);
    void mouseMove(const QPoint &pos);
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateScrollBars();
    void ensureVisible(int col, int row);
    bool moveTo(int col, int row); // clamps; true when the current cell moved
    void autoScrollStep();
    void stopDragging();
    void drawLines(QPainter &painter, int firstRow, int lastRow, int lastCol);
    int maxTopRow() const;
    int maxLeftCol() const;
    void drawFocusFrame(QPainter &painter);
    void updateRow(int row);
    void updateCell(int col, int row);
    void extendRowRange(int row);
    bool extendsRowRange(const QKeyEvent *event) const;

    DrawCell m_drawCell;
    int m_rowCount = 1;
    int m_col = 0;
    int m_row = 0;
    int m_topRow = 0;
    int m_leftCol = 0;
    int m_markedRow = -1;
    bool m_dragging = false;
    bool m_clickRepeats = false;
    int m_rangeAnchor = -1; // -1: no range, the current row alone
    QPoint m_dragPos;
    QTimer m_autoScroll;
};

} // namespace rivelta
