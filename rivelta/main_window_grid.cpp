// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern grid: cell drawing, selection, the two pop-up menus, the cell
// readout, and the Start and Stop spin edits that the grid's menu sets.
#include "main_window.h"

#include "draw_grid.h"
#include "readable_text.h"
#include "spin_edit.h"
#include "status_bar.h"

#include <QMenu>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <array>

using rivelta::DrawGrid;

namespace {
const QColor kSilver(192, 192, 192);
const QColor kOnColour(43, 116, 253);
// The margins of the rows in a range: a pale tint that leaves the squares'
// own colours readable.
const QColor kRangeTint(255, 214, 102);
constexpr int kReadoutPanel = 1;

// The channel numbers of the header, laid out once per font: the header is
// drawn at every paint of the top of the grid.
struct HeaderLabel
{
    QStaticText text;
    int width = 0;
};

const HeaderLabel &headerLabel(const QFont &font, int channel)
{
    static QFont laidOutFor;
    static std::array<HeaderLabel, rivelta::kChannels> labels;
    static bool ready = false;
    if (!ready || font != laidOutFor) {
        const QFontMetrics fm(font);
        for (int k = 1; k <= rivelta::kChannels; ++k) {
            HeaderLabel &l = labels[size_t(k - 1)];
            l.text = QStaticText(QString::number(k));
            l.text.setTextFormat(Qt::PlainText);
            l.text.prepare(QTransform(), font);
            l.width = fm.horizontalAdvance(QString::number(k));
        }
        laidOutFor = font;
        ready = true;
    }
    return labels[size_t(channel - 1)];
}
} // namespace

namespace rivelta {

void MainWindow::drawGridCell(QPainter &painter, int col, int row, const QRect &rect)
{
    if (!hasPattern())
        return;
    const rivelta::Pattern &p = pattern();
    if (row == 0) {
        painter.fillRect(rect, kSilver);
        if (col < 0 || col >= rivelta::kChannels)
            return;
        const HeaderLabel &label = headerLabel(font(), col + 1);
        const int textHeight = QFontMetrics(font()).height();
        // Right and bottom exclusive, as the cell's corners are given.
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        const int x = (rect.left() + right) / 2 - label.width / 2;
        const int y = (rect.top() + bottom) / 2 - textHeight / 2;
        painter.setFont(font());
        painter.setPen(rivelta::readableTextColour(kSilver, palette().windowText().color()));
        painter.drawStaticText(QPoint(x, y), label.text);
        return;
    }
    if (row >= p.rowCount())
        return;
    if (m_grid->hasRowRange() && m_grid->rowRange().contains(row))
        painter.fillRect(rect, kRangeTint);
    // "1" is on: blue where the channel is enabled, silver where it is not.
    // Levels 2 to 9 fill the square from the bottom, 9 to the top; any other
    // character draws as off.
    const char ch = p.charAt(row, col + 1);
    const QColor on = p.channelEnabled(col + 1) ? kOnColour : kSilver;
    const QRect square = rect.adjusted(2, 2, -2, -2);
    const QRect inside = square.adjusted(1, 1, -1, -1);
    painter.fillRect(square, kSilver);
    painter.fillRect(inside, ch == '1' ? on : QColor(Qt::white));
    if (ch >= '2' && ch <= '9') {
        const int height = (inside.height() * (ch - '0') + 4) / 9;
        painter.fillRect(inside.adjusted(0, inside.height() - height, 0, 0), on);
    }
}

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
    if (cell.x() >= 0 && cell.y() >= 1) {
        readout = QStringLiteral("%1, %2").arg(cell.x() + 1).arg(cell.y());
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
