// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which lamp, and which part of it, lies under a point of the view: what
// the rig preview grabs when the user drags. The ends of bars and strings
// come first (they are small targets), then the lamps themselves, the one
// drawn last (on top) first.
#include "rig.h"
#include "rig_layout.h"

#include <QPointF>

namespace rivelta {

struct LampHit
{
    enum class Part { None, Start, End, Whole };
    int index = -1; // into the rig's lamps
    Part part = Part::None;

    bool operator==(const LampHit &) const = default;
};

// grab: how far from a lamp's edge or an end a point still takes it, in
// view units (a lamp a few pixels wide stays easy to catch).
LampHit lampAt(const Rig &rig, const RigLayout &layout, const QPointF &point, double grab);

// The lamp moved by a distance in fractions of the picture, every point of
// it kept inside the picture: a part of it at an edge holds the move back
// there. Places are rounded to 1/10000, which is finer than any screen.
RigLamp movedLamp(const RigLamp &lamp, LampHit::Part part, const QPointF &by);

} // namespace rivelta
