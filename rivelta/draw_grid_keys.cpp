// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's keyboard: every key that moves the current cell raises clicked()
// for the new cell and scrolls it into view. Shift with the keys that move up
// and down extends the row range instead; with the other keys it changes
// nothing. A digit is reported for the current cell, the context-menu key
// and Shift+F10 ask for the current cell's menu.
#include "draw_grid.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <algorithm>

namespace rivelta {

void DrawGrid::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const int rowPage = std::max(1, visibleRowCount() - 1);
    const int colPage = std::max(1, visibleColCount() - 1);
    int col = m_col;
    int row = m_row;

    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        emit menuKeyPressed();
        return;
    }

    switch (event->key()) {
    case Qt::Key_Left:
        if (ctrl) {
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
        if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            emit digitPressed(event->key() - Qt::Key_0);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    if (extendsRowRange(event)) {
        extendRowRange(row);
        return;
    }
    if (!moveTo(col, row))
        return;
    ensureVisible(m_col, m_row);
    m_clickRepeats = event->isAutoRepeat();
    clearRowRange();
    emit clicked();
}

// Some platforms turn the context-menu key into a context menu event as well
// as a key press: the key press opens the menu, the event is only taken, so
// that the menu opens once.
void DrawGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard)
        event->accept();
    else
        QAbstractScrollArea::contextMenuEvent(event);
}

bool DrawGrid::extendsRowRange(const QKeyEvent *event) const
{
    if (event->modifiers() != Qt::ShiftModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// --- the row range

RowRange DrawGrid::rowRange() const
{
    if (m_rangeAnchor < 0)
        return {m_row, m_row};
    return {std::min(m_rangeAnchor, m_row), std::max(m_rangeAnchor, m_row)};
}

void DrawGrid::extendRowRange(int row)
{
    setRowRange(m_rangeAnchor < 0 ? m_row : m_rangeAnchor, row);
}

void DrawGrid::setRowRange(int anchor, int end)
{
    m_rangeAnchor = std::clamp(anchor, 0, m_rowCount - 1);
    if (moveTo(m_col, end))
        ensureVisible(m_col, m_row);
    emit rowRangeChanged();
    viewport()->update();
}

void DrawGrid::clearRowRange()
{
    if (m_rangeAnchor < 0)
        return;
    m_rangeAnchor = -1;
    emit rowRangeChanged();
    viewport()->update();
}

} // namespace rivelta
