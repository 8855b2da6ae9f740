// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig preview's drawing area: the rig of a document lit as a frame
// says, and the place where its lamps are picked and dragged. A new frame
// repaints only the lamps whose level changed; a drag moves the lamp on
// screen and becomes one undo step when the button is let go.
#include "output_frame.h"
#include "rig_hit.h"
#include "rig_renderer.h"

#include <QWidget>

#include <optional>

namespace rivelta {

class RigDocument;

class RigView : public QWidget
{
    Q_OBJECT
public:
    explicit RigView(RigDocument &document, QWidget *parent = nullptr);

    // Shows the rig lit by frame.
    void showFrame(const OutputFrame &frame);
    const OutputFrame &shownFrame() const { return m_frame; }

    // The lamp picked (an index into the rig's lamps), -1 for none.
    int selectedLamp() const { return m_selected; }
    void selectLamp(int index);

    const RigRenderer &renderer() const { return m_renderer; }
    // The picture's fractions at a point of the view.
    QPointF fractionAt(const QPointF &point) const;
    // A point of the view at fractions of the picture.
    QPointF pointAt(double fx, double fy) const;

    QSize sizeHint() const override { return {480, 270}; }
    QSize minimumSizeHint() const override { return {160, 90}; }

signals:
    void selectionChanged(int index);
    // A double click on a lamp, or where no lamp stands (fractions).
    void lampActivated(int index);
    void placeActivated(const QPointF &fraction);
    // Delete pressed while a lamp is picked.
    void removeRequested(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onRigChanged();
    void paintSelection(QPainter &painter) const;
    LampHit hitAt(const QPointF &point) const;
    void showToolTip(const QPoint &pos, const QPoint &globalPos);

    struct Drag
    {
        LampHit hit;
        QPointF from; // where the button went down, in fractions
        RigLamp original;
        bool moved = false;
    };

    RigDocument &m_document;
    RigRenderer m_renderer;
    OutputFrame m_frame;
    int m_selected = -1;
    std::optional<Drag> m_drag;
};

} // namespace rivelta
