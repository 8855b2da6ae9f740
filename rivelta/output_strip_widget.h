// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output strip under the toolbar: a frame's lamps (output_strip.h says in
// which colours) under the grid's columns. It maps its pixels through where
// the grid's view lies in the window, and repaints when the grid scrolls
// sideways or moves, so it stays under the columns whatever stands left of
// them.
#include <QPointer>
#include <QWidget>

namespace rivelta {

class DrawGrid;
struct OutputFrame;

class OutputStripWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OutputStripWidget(QWidget *parent = nullptr);

    // The grid whose columns the strip follows; none: every lamp shows off.
    void setGrid(DrawGrid *grid);
    // The frame shown, read at each paint: whoever changes it repaints the
    // strip. None: every lamp shows off.
    void setFrame(const OutputFrame *frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<DrawGrid> m_grid;
    const OutputFrame *m_frame = nullptr;
};

} // namespace rivelta
