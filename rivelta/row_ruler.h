// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A narrow column of row numbers beside the grid, row for row: the numbers
// Start and Stop use. The rows of the loop carry a band, the row playing the
// grid's mark. It reads the grid and never changes it.
#include <QWidget>

namespace rivelta {

class DrawGrid;

class RowRuler : public QWidget
{
    Q_OBJECT
public:
    explicit RowRuler(DrawGrid *grid, QWidget *parent = nullptr);

    // The first and last row of the loop, as the pattern holds them.
    void setLoop(int start, int stop);
    // Wide enough for the largest row number the grid shows.
    void fitWidth();

    static QColor loopColour();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int firstRowTop() const; // where the grid's top row begins, in this widget
    void paintRow(QPainter &painter, int row, const QRect &rect);

    DrawGrid *m_grid;
    int m_start = 1;
    int m_stop = 1;
};

} // namespace rivelta
