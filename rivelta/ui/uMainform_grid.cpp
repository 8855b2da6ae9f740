// The pattern grid: cell drawing, selection, the two pop-up menus, the cell
// readout, and the Start and Stop spin edits that the grid's menu sets.
#include "uMainform.h"

#include "draw_grid.h"
#include "spin_edit.h"
#include "status_bar.h"

#include <QMenu>
#include <QPainter>

using rivelta::DrawGrid;

namespace {
const QColor kSilver(192, 192, 192);
const QColor kOnColour(43, 116, 253);
constexpr int kReadoutPanel = 1;
} // namespace

void TMainForm::TheGridDrawCell(QPainter &painter, int col, int row, const QRect &rect)
{
    if (!hasPattern())
        return;
    const rivelta::Pattern &p = pattern();
    if (row == 0) {
        painter.fillRect(rect, kSilver);
        const QString text = QString::number(col + 1);
        const QFontMetrics fm(font());
        const int x = (rect.left() + rect.left() + rect.width()) / 2 - fm.horizontalAdvance(text) / 2;
        const int y = (rect.top() + rect.top() + rect.height()) / 2 - fm.height() / 2;
        painter.setFont(font());
        painter.setPen(palette().windowText().color());
        painter.drawText(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::AlignLeft | Qt::AlignTop,
                         text);
        return;
    }
    if (row >= p.rowCount())
        return;
    // "1" is on: blue where the channel is enabled, silver where it is not.
    // Any other character draws as off.
    QColor fill = Qt::white;
    if (p.charAt(row, col + 1) == '1')
        fill = p.channelEnabled(col + 1) ? kOnColour : kSilver;
    const QRect square = rect.adjusted(2, 2, -2, -2);
    painter.fillRect(square, kSilver);
    painter.fillRect(square.adjusted(1, 1, -1, -1), fill);
}

void TMainForm::TheGridClick()
{
    pattern().selectCell(TheGrid->currentRow(), TheGrid->currentCol());
}

// The append-row scroll: the new trailing row becomes the last wholly visible
// row; when every row from the top row on fits, the view stays.
void TMainForm::scrollToTrailingRow(int n)
{
    const int fit = std::min(TheGrid->visibleRowCount(), n - TheGrid->topRow());
    TheGrid->setTopRow(n - fit);
}

void TMainForm::TheGridMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::RightButton)
        return;
    const QPoint cell = TheGrid->mouseCoord(pos);
    const int c = cell.x();
    const int r = cell.y();
    m_rememberedRow = r;
    const bool stepRow = r > 0 && r < pattern().rowCount() - 1;
    SetStart1->setEnabled(stepRow);
    SetStop1->setEnabled(stepRow);
    const QPoint global = TheGrid->viewport()->mapToGlobal(pos);
    if (r > 0) {
        RowPopup->popup(global);
    } else if (r == 0 && c >= 0) {
        m_rememberedChannel = c + 1;
        ChPopup->popup(global);
    }
}

void TMainForm::TheGridMouseMove(const QPoint &pos)
{
    const QPoint cell = TheGrid->mouseCoord(pos);
    QString readout;
    if (cell.x() >= 0 && cell.y() >= 1)
        readout = QStringLiteral("%1, %2").arg(cell.x() + 1).arg(cell.y());
    StatusBar1->setPanelText(kReadoutPanel, readout);
}

void TMainForm::TheGridMouseLeave()
{
    StatusBar1->setPanelText(kReadoutPanel, QString());
}

void TMainForm::ChPopupPopup()
{
    Enabled1->setChecked(pattern().openChannelPopup(m_rememberedChannel));
}

void TMainForm::Enabled1Click()
{
    pattern().toggleChannel(m_rememberedChannel);
}

void TMainForm::SetStart1Click()
{
    pattern().setStartRow(m_rememberedRow);
}

void TMainForm::SetStop1Click()
{
    pattern().setStopRow(m_rememberedRow);
}

void TMainForm::StartSpinChange()
{
    pattern().setStartRowTyped(StartSpin->value());
}

void TMainForm::StopSpinChange()
{
    pattern().setStopRowTyped(StopSpin->value());
}
