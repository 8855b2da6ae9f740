// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_layout.h"

#include <algorithm>

namespace rivelta {

// Fits the picture's shape into the view once, at construction, and keeps only the resulting
// rectangle; the conversions between fractions and view points all read it, so a new view size or
// picture needs a new layout.
RigLayout::RigLayout(const QSizeF &viewSize, const QSize &pictureSize)
{
    const QSizeF own = pictureSize.isEmpty() ? QSizeF(kPlainRigArea) : QSizeF(pictureSize);
    const QSizeF fitted = own.scaled(viewSize, Qt::KeepAspectRatio);
    m_area =
        QRectF(QPointF((viewSize.width() - fitted.width()) / 2, (viewSize.height() - fitted.height()) / 2), fitted);
}

QPointF RigLayout::toView(double fx, double fy) const
{
    return {m_area.left() + fx * m_area.width(), m_area.top() + fy * m_area.height()};
}

QPointF RigLayout::toFraction(const QPointF &viewPoint) const
{
    if (m_area.isEmpty())
        return {0.5, 0.5};
    return {std::clamp((viewPoint.x() - m_area.left()) / m_area.width(), 0.0, 1.0),
            std::clamp((viewPoint.y() - m_area.top()) / m_area.height(), 0.0, 1.0)};
}

double RigLayout::lampWidth(const RigLamp &lamp) const
{
    return lamp.size * std::min(m_area.width(), m_area.height());
}

QPointF RigLayout::stringDot(const RigLamp &lamp, int i) const
{
    // The dots span both ends: with count 5, dot 2 gets t = 0.5. A single dot sits at the start,
    // which avoids dividing by zero.
    const double t = lamp.count > 1 ? double(i) / (lamp.count - 1) : 0.0;
    return toView(lamp.x + t * (lamp.x2 - lamp.x), lamp.y + t * (lamp.y2 - lamp.y));
}

} // namespace rivelta
