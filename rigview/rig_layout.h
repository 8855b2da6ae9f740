// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a rig falls in a view: the picture scaled to fit the view whole and
// centred in it (its shape kept), and each lamp at its fractions of that
// rectangle. Without a picture, a 16:9 area stands in for it, so that a rig
// laid out without one keeps its shape in every window (and on the player's
// page, which uses the same rule).
#include "rig.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace rivelta {

inline constexpr QSize kPlainRigArea{1600, 900};

class RigLayout
{
public:
    // pictureSize: the picture's own size in pixels; empty for none.
    RigLayout(const QSizeF &viewSize, const QSize &pictureSize);

    // The picture's rectangle in the view (the plain area without a picture).
    QRectF pictureRect() const { return m_area; }
    // The point of the view at fractions fx, fy of the picture.
    QPointF toView(double fx, double fy) const;
    // The fractions of the picture at a point of the view, held to 0..1.
    QPointF toFraction(const QPointF &viewPoint) const;
    // A lamp's size in view units (diameter, thickness).
    double lampWidth(const RigLamp &lamp) const;
    QPointF lampStart(const RigLamp &lamp) const { return toView(lamp.x, lamp.y); }
    QPointF lampEnd(const RigLamp &lamp) const { return toView(lamp.x2, lamp.y2); }
    // The centre of small lamp i (0..count-1) of a string.
    QPointF stringDot(const RigLamp &lamp, int i) const;

private:
    QRectF m_area;
};

} // namespace rivelta
