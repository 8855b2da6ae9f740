// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern grid: selection, the two pop-up menus, the cell readout, and
// the Start and Stop spin edits that the grid's menu sets.
#include "main_window.h"

#include "draw_grid.h"
#include "spin_edit.h"
#include "status_bar.h"

#include <QMenu>
#include <algorithm>

using rivelta::DrawGrid;

namespace {
constexpr int kReadoutPanel = 1;
} // namespace

namespace rivelta {

void MainWindow::onGridClicked()
{
    editor().selectCell(m_grid->currentRow(), m_grid->currentCol(), m_grid->clickRepeats());
}

// The append-row scroll: the new trailing row becomes the last wholly visible
// row; when every row from the top row on fits, the view stays.
void MainWindow::scrollToTrailingRow(int n)
{
    const int fit = std::min(m_grid->visibleRowCount(), n - m_grid->topRow());
    m_grid->setTopRow(n - fit);
}

void MainWindow::onGridMousePressed(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::RightButton)
        return;
    const QPoint cell = m_grid->mouseCoord(pos);
    openCellMenu(cell.x(), cell.y(), m_grid->viewport()->mapToGlobal(pos));
}

// The menu the right button opens on the current cell, beside it (kept
// within the grid's view when the cell was scrolled away).
void MainWindow::onGridMenuKeyPressed()
{
    const int c = m_grid->currentCol();
    const int r = m_grid->currentRow();
    const QRect view = m_grid->viewport()->rect();
    QPoint at = m_grid->cellRect(c, r).center();
    at.setX(std::clamp(at.x(), view.left(), view.right()));
    at.setY(std::clamp(at.y(), view.top(), view.bottom()));
    openCellMenu(c, r, m_grid->viewport()->mapToGlobal(at));
}

// The row menu on a row, the channel menu on the header: for cell (c, r),
// at global.
void MainWindow::openCellMenu(int c, int r, const QPoint &global)
{
    m_rememberedRow = r;
    const bool stepRow = r > 0 && r < pattern().rowCount() - 1;
    m_setStartAction->setEnabled(stepRow);
    m_setStopAction->setEnabled(stepRow);
    // A click inside the range acts on all of it, elsewhere on its row.
    m_popupRange = m_grid->hasRowRange() && m_grid->rowRange().contains(r) ? m_grid->rowRange() : RowRange{r, r};
    enablePopupRowCommands();
    if (r > 0) {
        m_rowMenu->popup(global);
    } else if (r == 0 && c >= 0) {
        m_rememberedChannel = c + 1;
        m_channelMenu->popup(global);
    }
}

void MainWindow::onGridMouseMoved(const QPoint &pos)
{
    const QPoint cell = m_grid->mouseCoord(pos);
    QString readout;
    // The header's tip names the channel's lamp, when the rig names one.
    m_grid->viewport()->setToolTip(cell.x() >= 0 && cell.y() == 0 ? channelTip(cell.x() + 1) : QString());
    if (cell.x() >= 0 && cell.y() >= 1) {
        readout = QStringLiteral("%1, %2").arg(channelLabel(cell.x() + 1)).arg(cell.y());
        const char ch = pattern().charAt(cell.y(), cell.x() + 1);
        if (ch >= '2' && ch <= '9')
            readout += QStringLiteral(", level %1").arg(QLatin1Char(ch));
    }
    m_statusBar->setPanelText(kReadoutPanel, readout);
}

void MainWindow::onGridMouseLeft()
{
    m_statusBar->setPanelText(kReadoutPanel, QString());
}

void MainWindow::onChannelMenuAboutToShow()
{
    // Opening the channel menu sets the modified flag, as it always has.
    m_channelEnabledAction->setChecked(editor().openChannelMenu(m_rememberedChannel));
    showChannelTitle();
}

void MainWindow::onChannelEnabledTriggered()
{
    editor().toggleChannel(m_rememberedChannel);
}

void MainWindow::onSetStartTriggered()
{
    editor().setStartRow(m_rememberedRow);
}

void MainWindow::onSetStopTriggered()
{
    editor().setStopRow(m_rememberedRow);
}

void MainWindow::onStartSpinChanged()
{
    pattern().setStartRowTyped(m_startSpin->value());
}

void MainWindow::onStopSpinChanged()
{
    pattern().setStopRowTyped(m_stopSpin->value());
}

} // namespace rivelta
