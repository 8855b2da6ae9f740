// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output strip under the toolbar: red under every channel that the last
// frame sent lit, silver elsewhere (so after a blackout, and before the
// first step, every lamp shows off). It asks the grid which column lies
// under each of its pixel columns, so it follows the grid's horizontal
// scrolling without knowing the grid.
#include "output_frame.h"

#include <QColor>

#include <functional>

class QPainter;

namespace rivelta {

inline constexpr QRgb kStripSilver = qRgb(192, 192, 192);
inline constexpr QRgb kStripRed = qRgb(255, 0, 0);

// The grid's point-to-cell mapping along a row: the 0-based column whose
// cell (grid line included) lies under client x, or -1 for none.
using ColumnAtX = std::function<int(int x)>;

// Channel c (1-based; 0 for no channel) shows red only when the frame sent
// it 1: levels 2 to 9 show unlit, as a disabled channel does.
bool stripChannelLit(const OutputFrame &frame, int c);
QColor stripColour(const OutputFrame &frame, int c);

class OutputStrip
{
public:
    OutputStrip(const OutputFrame &frame, ColumnAtX columnAtX) : m_frame(frame), m_columnAtX(std::move(columnAtX)) {}

    // Silver over all, then the segment repaint.
    void paintFull(QPainter &painter, int width, int height) const;
    // For every pixel column x from 1 to width: the colour of the channel
    // under x, from pixel row 1 down, 17 pixels wide (the next x covers all
    // but its first column).
    void paintSegments(QPainter &painter, int width, int height) const;

private:
    const OutputFrame &m_frame;
    ColumnAtX m_columnAtX;
};

} // namespace rivelta
