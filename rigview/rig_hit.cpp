// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_hit.h"

#include <algorithm>
#include <cmath>

namespace rivelta {
namespace {

// Finds the lamp part under a point and works out where a drag puts it. The search makes two
// passes over the rig, both from the last lamp down: first the ends of bars and strings, then
// whole lamps, so an end beats another lamp's body lying over it. Moving returns a changed copy
// and leaves the rig alone; a dragged end is clamped by itself, while a whole lamp is held back as
// one piece so that it keeps its shape.
double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Both ends in one place would divide by zero below.
    if (length2 <= 0)
        return distance(p, a);
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    return distance(p, a + t * ab);
}

double rounded(double v)
{
    return std::round(std::clamp(v, 0.0, 1.0) * 10000.0) / 10000.0;
}

// How far d may go along one axis while v1 (and v2 when two is set) stay in 0..1.
double heldBack(double d, double v1, double v2, bool two)
{
    const double low = two ? std::min(v1, v2) : v1;
    const double high = two ? std::max(v1, v2) : v1;
    // With ends at 0.2 and 0.9, a step of 0.3 is cut to 0.1 and one of -0.5 to -0.2.
    return std::clamp(d, -low, 1.0 - high);
}

} // namespace

LampHit lampAt(const Rig &rig, const RigLayout &layout, const QPointF &point, double grab)
{
    for (int i = int(rig.lamps.size()) - 1; i >= 0; --i) {
        const RigLamp &lamp = rig.lamps[size_t(i)];
        if (lamp.shape == LampShape::Dot)
            continue;
        const double reach = std::max(layout.lampWidth(lamp) / 2, grab);
        if (distance(point, layout.lampEnd(lamp)) <= reach)
            return {i, LampHit::Part::End};
        if (distance(point, layout.lampStart(lamp)) <= reach)
            return {i, LampHit::Part::Start};
    }
    for (int i = int(rig.lamps.size()) - 1; i >= 0; --i) {
        const RigLamp &lamp = rig.lamps[size_t(i)];
        // Grab adds to the half width here but only sets a minimum for the ends: width 20 and grab
        // 6 reach 16 from the middle line, 10 from an end.
        const double reach = layout.lampWidth(lamp) / 2 + grab;
        const double d = lamp.shape == LampShape::Dot
            ? distance(point, layout.lampStart(lamp))
            : distanceToSegment(point, layout.lampStart(lamp), layout.lampEnd(lamp));
        if (d <= reach)
            return {i, LampHit::Part::Whole};
    }
    return {};
}

RigLamp movedLamp(const RigLamp &lamp, LampHit::Part part, const QPointF &by)
{
    RigLamp moved = lamp;
    switch (part) {
    case LampHit::Part::None:
        break;
    case LampHit::Part::Start:
        moved.x = rounded(lamp.x + by.x());
        moved.y = rounded(lamp.y + by.y());
        break;
    case LampHit::Part::End:
        moved.x2 = rounded(lamp.x2 + by.x());
        moved.y2 = rounded(lamp.y2 + by.y());
        break;
    case LampHit::Part::Whole: {
        const bool line = lamp.shape != LampShape::Dot;
        const double dx = heldBack(by.x(), lamp.x, lamp.x2, line);
        const double dy = heldBack(by.y(), lamp.y, lamp.y2, line);
        moved.x = rounded(lamp.x + dx);
        moved.y = rounded(lamp.y + dy);
        if (lamp.hasEnd) {
            moved.x2 = rounded(lamp.x2 + dx);
            moved.y2 = rounded(lamp.y2 + dy);
        }
        break;
    }
    }
    return moved;
}

} // namespace rivelta
