// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws a rig lit as one frame says: the picture scaled to fit the view (or
// a plain dark area without one), and over it every lamp in its colour at
// the brightness of its channel's value. An unlit lamp shows as a faint
// outline, so that its place stays visible.
//
// The picture is scaled once for each size of the view, at the resolution
// of the device drawn on (crisp at a device pixel ratio of 2), and kept;
// each lamp is drawn once, fully lit and unlit, into small images at that
// resolution. A frame then only copies the picture under the lamps it
// repaints and lays each lamp's image over it at its brightness.
#include "output_frame.h"
#include "rig.h"
#include "rig_layout.h"

#include <QImage>
#include <QPixmap>
#include <QRegion>

#include <vector>

class QPainter;

namespace rivelta {

inline constexpr QRgb kRigBackdropColour = qRgb(16, 18, 20); // around the picture
inline constexpr QRgb kPlainRigColour = qRgb(30, 34, 40);    // the area without a picture

class RigRenderer
{
public:
    void setRig(const Rig &rig);
    const Rig &rig() const { return m_rig; }
    // The picture as loaded; a null image for none.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    RigLayout layout(const QSizeF &viewSize) const { return RigLayout(viewSize, m_picture.size()); }

    // Paints the parts of the view inside exposed: the backdrop, the
    // picture and the lamps that reach into it. The painter's device gives
    // the pixel ratio the picture is scaled for.
    void paint(QPainter &painter, const QSizeF &viewSize, const OutputFrame &frame, const QRegion &exposed);
    // The whole view.
    void paint(QPainter &painter, const QSizeF &viewSize, const OutputFrame &frame);

    // What a lamp covers in the view, its glow included (whole pixels).
    QRect lampBounds(const RigLayout &layout, const RigLamp &lamp) const;
    // What must be repainted for the lamps whose channels differ between
    // two frames.
    QRegion changedRegion(const QSizeF &viewSize, const OutputFrame &before, const OutputFrame &after) const;

    // How often the picture was scaled so far (once per view size and ratio).
    int pictureScalings() const { return m_scalings; }

private:
    // A lamp's image placed on whole device pixels.
    struct Sprite
    {
        QPointF at; // top left, in view units
        QImage image;
    };
    struct LampSprites
    {
        std::vector<Sprite> lit;   // at full brightness
        std::vector<Sprite> unlit; // the outline
    };

    const QPixmap &scaledPicture(const QRectF &area, qreal ratio);
    void paintBackground(QPainter &painter, const RigLayout &layout, const QRegion &exposed, qreal ratio);
    const std::vector<LampSprites> &sprites(const RigLayout &layout, const QSizeF &viewSize, qreal ratio);

    Rig m_rig;
    std::vector<LampSprites> m_sprites;
    QSizeF m_spritesView;
    qreal m_spritesRatio = 0;
    QImage m_picture;
    QPixmap m_scaled;
    QSize m_scaledSize;
    qreal m_scaledRatio = 0;
    int m_scalings = 0;
};

} // namespace rivelta
