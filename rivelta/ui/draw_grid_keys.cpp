// The grid's keyboard: every key that moves the current cell raises clicked()
// for the new cell and scrolls it into view. Shift changes nothing.
#include "draw_grid.h"

#include <QKeyEvent>
#include <algorithm>

namespace rivelta {

void DrawGrid::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // A page is one less than the rows in view, so with 10 visible rows it moves 9; the floor of 1
    // keeps the key working when one row or none fits.
    const int rowPage = std::max(1, visibleRowCount() - 1);
    const int colPage = std::max(1, visibleColCount() - 1);
    int col = m_col;
    int row = m_row;

    switch (event->key()) {
    case Qt::Key_Left:
        if (ctrl) {
            // View and cell shift by the same page. The target is not clamped here: Left at column
            // 0 hands -1 to moveTo().
            col -= colPage;
            setLeftCol(m_leftCol - colPage);
        } else {
            --col;
        }
        break;
    case Qt::Key_Right:
        if (ctrl) {
            col += colPage;
            setLeftCol(m_leftCol + colPage);
        } else {
            ++col;
        }
        break;
    case Qt::Key_Up:
        if (ctrl) {
            // Ctrl scrolls by one row and leaves the current cell alone, so it returns before
            // moveTo() and clicked().
            setTopRow(m_topRow - 1);
            event->accept();
            return;
        }
        --row;
        break;
    case Qt::Key_Down:
        if (ctrl) {
            setTopRow(m_topRow + 1);
            event->accept();
            return;
        }
        ++row;
        break;
    case Qt::Key_PageUp:
        if (ctrl) {
            row = m_topRow;
        } else {
            row -= rowPage;
            setTopRow(m_topRow - rowPage);
        }
        break;
    case Qt::Key_PageDown:
        if (ctrl) {
            // Last row in view: top row 5 with 10 visible gives 14.
            row = m_topRow + visibleRowCount() - 1;
        } else {
            row += rowPage;
            setTopRow(m_topRow + rowPage);
        }
        break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl)
            row = 0;
        break;
    case Qt::Key_End:
        col = kColumns - 1;
        if (ctrl)
            row = m_rowCount - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // Without a move there is no clicked(), though a page key may already have scrolled the view.
    if (!moveTo(col, row))
        return;
    ensureVisible(m_col, m_row);
    emit clicked();
}

} // namespace rivelta
