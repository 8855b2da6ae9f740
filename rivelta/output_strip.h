// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output strip under the toolbar: red under every channel that is enabled
// and on in the step row at the play position, silver elsewhere. It asks the
// grid which column lies under each of its pixel columns, so it follows the
// grid's horizontal scrolling without knowing the grid.
#include <QColor>

#include <functional>

class QPainter;

namespace rivelta {

class Pattern;

inline constexpr QRgb kStripSilver = qRgb(192, 192, 192);
inline constexpr QRgb kStripRed = qRgb(255, 0, 0);

// The grid's point-to-cell mapping along a row: the 0-based column whose
// cell (grid line included) lies under client x, or -1 for none.
using ColumnAtX = std::function<int(int x)>;

// Channel c (1-based; 0 for no channel) shows red only when it is enabled
// and its character in the row at the play position is "1". A play position
// of 0 (row 0 is the mask) or past the last row shows every channel off.
bool stripChannelLit(const Pattern &pattern, int c);
QColor stripColour(const Pattern &pattern, int c);

class OutputStrip
{
public:
    OutputStrip(const Pattern &pattern, ColumnAtX columnAtX)
        : m_pattern(pattern), m_columnAtX(std::move(columnAtX)) {}

    // Silver over all, then the segment repaint.
    void paintFull(QPainter &painter, int width, int height) const;
    // For every pixel column x from 1 to width: the colour of the channel
    // under x, from pixel row 1 down, 17 pixels wide (the next x covers all
    // but its first column).
    void paintSegments(QPainter &painter, int width, int height) const;

private:
    const Pattern &m_pattern;
    ColumnAtX m_columnAtX;
};

} // namespace rivelta
