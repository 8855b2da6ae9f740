// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the grid shows a pattern, cell by cell: the channel numbers on the
// header row; under them a square per step and channel, blue where the step
// turns the channel on (silver for a disabled channel) and filled from the
// bottom for levels 2 to 9; behind the squares, a tint on the rows of the
// grid's range. The grid owns it as its cell callback (DrawGrid::setDrawCell)
// and it reads the grid's range, font and palette at each paint.
#include "pattern.h"

#include <QPointer>

class QPainter;
class QRect;

namespace rivelta {

class DrawGrid;

class PatternCellPainter
{
public:
    // Draws nothing once the pattern is gone.
    PatternCellPainter(const DrawGrid &grid, const Pattern *pattern);

    void operator()(QPainter &painter, int col, int row, const QRect &rect) const;

private:
    void paintHeader(QPainter &painter, int col, const QRect &rect) const;
    void paintStep(QPainter &painter, int col, int row, const QRect &rect) const;

    const DrawGrid *m_grid;
    QPointer<const Pattern> m_pattern;
};

} // namespace rivelta
