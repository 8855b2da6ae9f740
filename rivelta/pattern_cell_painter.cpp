// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_cell_painter.h"

#include "draw_grid.h"
#include "readable_text.h"

#include <QPainter>
#include <QStaticText>
#include <array>

namespace rivelta {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kOnColour(43, 116, 253);
// The margins of the rows in a range: a pale tint that leaves the squares'
// own colours readable.
const QColor kRangeTint(255, 214, 102);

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
    static std::array<HeaderLabel, kChannels> labels;
    static bool ready = false;
    if (!ready || font != laidOutFor) {
        const QFontMetrics fm(font);
        for (int k = 1; k <= kChannels; ++k) {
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

PatternCellPainter::PatternCellPainter(const DrawGrid &grid, const Pattern *pattern) : m_grid(&grid), m_pattern(pattern)
{}

void PatternCellPainter::operator()(QPainter &painter, int col, int row, const QRect &rect) const
{
    if (!m_pattern)
        return;
    if (row == 0)
        paintHeader(painter, col, rect);
    else if (row < m_pattern->rowCount())
        paintStep(painter, col, row, rect);
}

void PatternCellPainter::paintHeader(QPainter &painter, int col, const QRect &rect) const
{
    painter.fillRect(rect, kSilver);
    if (col < 0 || col >= kChannels)
        return;
    const QFont font = m_grid->font();
    const HeaderLabel &label = headerLabel(font, col + 1);
    const int textHeight = QFontMetrics(font).height();
    // Right and bottom exclusive, as the cell's corners are given.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    const int x = (rect.left() + right) / 2 - label.width / 2;
    const int y = (rect.top() + bottom) / 2 - textHeight / 2;
    painter.setFont(font);
    painter.setPen(readableTextColour(kSilver, m_grid->palette().windowText().color()));
    painter.drawStaticText(QPoint(x, y), label.text);
}

// "1" is on: blue where the channel is enabled, silver where it is not.
// Levels 2 to 9 fill the square from the bottom, 9 to the top; any other
// character draws as off.
void PatternCellPainter::paintStep(QPainter &painter, int col, int row, const QRect &rect) const
{
    if (m_grid->hasRowRange() && m_grid->rowRange().contains(row))
        painter.fillRect(rect, kRangeTint);
    const char ch = m_pattern->charAt(row, col + 1);
    const QColor on = m_pattern->channelEnabled(col + 1) ? kOnColour : kSilver;
    const QRect square = rect.adjusted(2, 2, -2, -2);
    const QRect inside = square.adjusted(1, 1, -1, -1);
    painter.fillRect(square, kSilver);
    painter.fillRect(inside, ch == '1' ? on : QColor(Qt::white));
    if (ch >= '2' && ch <= '9') {
        const int height = (inside.height() * (ch - '0') + 4) / 9;
        painter.fillRect(inside.adjusted(0, inside.height() - height, 0, 0), on);
    }
}

} // namespace rivelta
