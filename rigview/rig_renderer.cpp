// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_renderer.h"

#include "lamp_level.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace rivelta {
namespace {

// A lit dot's glow reaches this many radii from its centre; a string's
// small lamps glow less, so that they stay apart.
constexpr double kDotGlow = 2.2;
constexpr double kStringGlow = 1.7;
// Opacity of the glow where it is strongest, right at the lamp's edge; from there it fades to
// nothing at the rim.
constexpr double kGlowStrength = 0.45;
// An unlit lamp's outline.
constexpr double kOutlineAlpha = 0.4;
// Smaller than this, in view units, a lamp would vanish.
constexpr double kMinLampWidth = 2.0;
// Above this many rectangles, a region to repaint is repainted whole.
constexpr int kMaxBands = 16;
// Antialiased edges reach a little past the shape.
constexpr int kEdgeMargin = 3;

QColor lampColour(const RigLamp &lamp, double alpha)
{
    // fromRgb() ignores any alpha bits in the stored colour, so the alpha argument alone decides.
    QColor c = QColor::fromRgb(QRgb(lamp.colour));
    c.setAlphaF(float(alpha));
    return c;
}

// The picture's rectangle on whole device pixels, in view units.
QRectF onDevicePixels(const QRectF &area, qreal ratio)
{
    // Rounding to whole device pixels lets the scaled picture be copied pixel for pixel, without a
    // second, blurring resample. At ratio 1.5 a left edge of 10.5 is 15.75 device pixels, becomes
    // 16 and goes back as 10.67.
    const QRect device(QPoint(int(std::lround(area.left() * ratio)), int(std::lround(area.top() * ratio))),
                       QSize(int(std::lround(area.width() * ratio)), int(std::lround(area.height() * ratio))));
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
}

// Draws a dot centred on centre, diameter wide, lit fully or as an outline.
void paintDot(QPainter &painter, const QPointF &centre, double diameter, QColor colour, bool lit, double glow)
{
    const double r = diameter / 2;
    if (!lit) {
        colour.setAlphaF(float(kOutlineAlpha));
        const double pen = std::max(1.0, r * 0.16);
        painter.setPen(QPen(colour, pen));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles the ellipse, so the radius gives up half of it: r = 10 has a pen of
        // 1.6 and an ellipse of 9.2, and the outline ends at 10 exactly.
        painter.drawEllipse(centre, r - pen / 2, r - pen / 2);
        return;
    }
    painter.setPen(Qt::NoPen);
    // The glow rings the lamp and leaves its inside alone, so that the lamp
    // itself shows exactly its colour at its brightness.
    const double rg = r * glow;
    QRadialGradient halo(centre, rg);
    QColor clear = colour;
    clear.setAlpha(0);
    QColor bright = colour;
    bright.setAlphaF(float(kGlowStrength));
    halo.setColorAt(0, clear);
    // With r = 10 and glow 2.2 the halo is 22 wide in radius: clear up to 0.445 of it, brightest
    // at 0.455, then fading out.
    halo.setColorAt(r / rg * 0.98, clear);
    halo.setColorAt(r / rg, bright);
    // Must come after the bright stop: with glow 1.0 both fall on position 1, the later one
    // replaces the earlier, and no halo is left.
    halo.setColorAt(1, clear);
    painter.setBrush(halo);
    painter.drawEllipse(centre, rg, rg);
    painter.setBrush(colour);
    painter.drawEllipse(centre, r, r);
}

// A bar from start to end, width wide; a bar without length is a dot.
void paintBar(QPainter &painter, const QPointF &start, const QPointF &end, double width, QColor colour, bool lit)
{
    const QPointF along = end - start;
    const double length = std::hypot(along.x(), along.y());
    // Also keeps the division by length below away from zero.
    if (length < 1e-9) {
        paintDot(painter, start, width, colour, lit, 1.0);
        return;
    }
    const double half = width / 2;
    // The bar's direction turned by a right angle and cut to half the width: from (0,0) to (10,0)
    // with width 4 it is (0,2).
    const QPointF across(-along.y() / length * half, along.x() / length * half);
    const QPolygonF bar({start + across, end + across, end - across, start - across});
    if (!lit) {
        colour.setAlphaF(float(kOutlineAlpha));
        painter.setPen(QPen(colour, 1.0));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
    }
    painter.drawPolygon(bar);
}

// An image of device pixels covering box (device pixels, whole ones
// outwards), handed to draw with the painter's origin at the device's.
template<typename Draw> QImage spriteOver(const QRectF &box, QPoint &topLeft, qreal ratio, Draw draw)
{
    // The extra pixel on each side leaves room for antialiased edges.
    const QRect pixels = box.toAlignedRect().adjusted(-1, -1, 1, 1);
    topLeft = pixels.topLeft();
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Draw works in absolute device pixels; the shift brings the box's corner to the image's
        // own origin.
        painter.translate(-QPointF(topLeft));
        draw(painter);
    }
    // Set only after drawing, since a painter on an image with a ratio would scale the
    // coordinates, which are device pixels already.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

void RigRenderer::setRig(const Rig &rig)
{
    m_rig = rig;
    // The sprites hold colour, size and place, but the cache test compares only view, ratio and
    // lamp count; without this, a rig with as many lamps would show the old ones.
    m_sprites.clear();
}

void RigRenderer::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A new picture scaled to the same size would otherwise pass the cache test and show the old
    // pixels.
    m_scaled = QPixmap();
    m_sprites.clear(); // the lamps stand elsewhere on another picture
    m_scaledSize = QSize();
}

QRect RigRenderer::lampBounds(const RigLayout &layout, const RigLamp &lamp) const
{
    // The same minimum as in sprites(), so that the bounds cover what is really drawn.
    const double width = std::max(layout.lampWidth(lamp), kMinLampWidth);
    const QPointF start = layout.lampStart(lamp);
    double reach = width / 2;
    QRectF box(start, start);
    switch (lamp.shape) {
    case LampShape::Dot:
        reach *= kDotGlow;
        break;
    case LampShape::String:
        reach *= kStringGlow;
        // The end may lie left of or above the start; normalized() turns the negative width or
        // height round before the box is grown.
        box = QRectF(start, layout.lampEnd(lamp)).normalized();
        break;
    case LampShape::Bar:
        box = QRectF(start, layout.lampEnd(lamp)).normalized();
        break;
    }
    return box.adjusted(-reach, -reach, reach, reach)
        .toAlignedRect()
        .adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin);
}

QRegion RigRenderer::changedRegion(const QSizeF &viewSize, const OutputFrame &before, const OutputFrame &after) const
{
    const RigLayout l = layout(viewSize);
    QRegion region;
    // Compares brightness, not raw values, so two values that look alike cause no repaint. The
    // bounds include the glow, which comes and goes with the lamp.
    for (const RigLamp &lamp : m_rig.lamps)
        if (lampBrightness(before.value(lamp.channel)) != lampBrightness(after.value(lamp.channel)))
            region += lampBounds(l, lamp);
    return region;
}

const QPixmap &RigRenderer::scaledPicture(const QRectF &area, qreal ratio)
{
    const QSize size = (area.size() * ratio).toSize();
    if (size == m_scaledSize && ratio == m_scaledRatio && !m_scaled.isNull())
        return m_scaled;
    QImage scaled(size, QImage::Format_RGB32);
    scaled.fill(kPlainRigColour); // under a picture's transparent parts
    {
        QPainter p(&scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size), m_picture);
    }
    m_scaled = QPixmap::fromImage(std::move(scaled));
    m_scaled.setDevicePixelRatio(ratio);
    m_scaledSize = size;
    m_scaledRatio = ratio;
    ++m_scalings;
    return m_scaled;
}

void RigRenderer::paintBackground(QPainter &painter, const RigLayout &layout, const QRegion &exposed, qreal ratio)
{
    const QRectF area = onDevicePixels(layout.pictureRect(), ratio);
    // Takes in pixels the picture covers only partly. For an area from 10.67 to 50.67, inner is 10
    // to 50 and covered 11 to 49, so columns 10 and 50 get the backdrop before the picture is
    // blended over them.
    const QRect inner = area.toAlignedRect();
    // Whole pixels that the picture covers fully need no backdrop first.
    const QRect covered(QPoint(int(std::ceil(area.left())), int(std::ceil(area.top()))),
                        QPoint(int(std::floor(area.right())) - 1, int(std::floor(area.bottom())) - 1));
    for (const QRect &r : exposed.subtracted(QRegion(covered)))
        painter.fillRect(r, QColor::fromRgb(kRigBackdropColour));
    // Stops before an empty image would be scaled and painted on.
    if (area.isEmpty())
        return;
    if (m_picture.isNull()) {
        for (const QRect &r : exposed.intersected(inner))
            painter.fillRect(QRectF(r).intersected(area), QColor::fromRgb(kPlainRigColour));
        return;
    }
    const QPixmap &picture = scaledPicture(area, ratio);
    for (const QRect &r : exposed.intersected(inner)) {
        const QRectF target = QRectF(r).intersected(area);
        // The source rectangle counts the pixmap's own device pixels: a target 10 units into the
        // area starts at pixel 20 when the ratio is 2.
        const QRectF source((target.topLeft() - area.topLeft()) * ratio, target.size() * ratio);
        painter.drawPixmap(target, picture, source);
    }
}

const std::vector<RigRenderer::LampSprites> &RigRenderer::sprites(const RigLayout &layout, const QSizeF &viewSize,
                                                                  qreal ratio)
{
    // The size test also catches a cleared cache. The returned reference holds until the sprites
    // are next rebuilt or cleared.
    if (viewSize == m_spritesView && ratio == m_spritesRatio && m_sprites.size() == m_rig.lamps.size())
        return m_sprites;
    m_sprites.clear();
    for (const RigLamp &lamp : m_rig.lamps) {
        // The minimum applies before the ratio, so it stays in view units: at ratio 2 a lamp is at
        // least 4 device pixels wide.
        const double width = std::max(layout.lampWidth(lamp), kMinLampWidth) * ratio;
        const QColor colour = lampColour(lamp, 1.0);
        LampSprites sprites;
        // Both looks are made at full brightness up front, so a new frame only picks one and sets
        // an opacity, and nothing is redrawn.
        for (const bool lit : {true, false}) {
            std::vector<Sprite> &out = lit ? sprites.lit : sprites.unlit;
            const auto addDot = [&](const QPointF &centre, double glow) {
                // An unlit lamp has no glow and needs no room for one.
                const double reach = width / 2 * (lit ? glow : 1.0);
                const QPointF c = centre * ratio;
                QPoint topLeft;
                QImage image = spriteOver(QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach), topLeft, ratio,
                                          [&](QPainter &p) { paintDot(p, c, width, colour, lit, glow); });
                out.push_back({QPointF(topLeft) / ratio, std::move(image)});
            };
            switch (lamp.shape) {
            case LampShape::Dot:
                addDot(layout.lampStart(lamp), kDotGlow);
                break;
            case LampShape::String:
                for (int i = 0; i < lamp.count; ++i)
                    addDot(layout.stringDot(lamp, i), kStringGlow);
                break;
            case LampShape::Bar: {
                const QPointF a = layout.lampStart(lamp) * ratio;
                const QPointF b = layout.lampEnd(lamp) * ratio;
                const double half = width / 2;
                QPoint topLeft;
                // Half the width on every side is enough for a slanted bar too, as its corners
                // stand off the ends by no more than that along either axis.
                QImage image = spriteOver(QRectF(a, b).normalized().adjusted(-half, -half, half, half), topLeft, ratio,
                                          [&](QPainter &p) { paintBar(p, a, b, width, colour, lit); });
                out.push_back({QPointF(topLeft) / ratio, std::move(image)});
                break;
            }
            }
        }
        m_sprites.push_back(std::move(sprites));
    }
    m_spritesView = viewSize;
    m_spritesRatio = ratio;
    return m_sprites;
}

void RigRenderer::paint(QPainter &painter, const QSizeF &viewSize, const OutputFrame &frame, const QRegion &asked)
{
    // Many lamps changing at once overlap into a region of many bands; one
    // copy of their bounding rectangle costs less than a copy per band.
    const QRegion exposed = asked.rectCount() > kMaxBands ? QRegion(asked.boundingRect()) : asked;
    // Part of the cache keys below: moving to a screen with another ratio rebuilds the scaled
    // picture and the sprites.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const RigLayout l = layout(viewSize);
    painter.save();
    paintBackground(painter, l, exposed, ratio);
    // Sprites reach beyond the exposed region, and blending their translucent edges over pixels
    // whose background was not repainted would make them denser each time. Intersecting keeps any
    // clip the caller has set.
    painter.setClipRegion(exposed, Qt::IntersectClip);
    const std::vector<LampSprites> &all = sprites(l, viewSize, ratio);
    for (size_t i = 0; i < all.size(); ++i) {
        const RigLamp &lamp = m_rig.lamps[i];
        // Unchanged lamps that touch the region are drawn again as well, since the background has
        // just covered them. Going in rig order keeps later lamps on top.
        if (!exposed.intersects(lampBounds(l, lamp)))
            continue;
        const double brightness = lampBrightness(frame.value(lamp.channel));
        // A dark lamp takes full opacity because its faintness is already in the outline sprite;
        // opacity 0 would hide it. For a lit one the opacity dims lamp and glow together: at 0.5
        // the glow peaks at 0.225.
        painter.setOpacity(brightness > 0 ? brightness : 1.0);
        for (const Sprite &sprite : brightness > 0 ? all[i].lit : all[i].unlit)
            painter.drawImage(sprite.at, sprite.image);
    }
    painter.restore();
}

void RigRenderer::paint(QPainter &painter, const QSizeF &viewSize, const OutputFrame &frame)
{
    // Rounded outwards, so that a view of fractional size has its last, partly covered pixels
    // painted too.
    paint(painter, viewSize, frame, QRegion(QRectF(QPointF(0, 0), viewSize).toAlignedRect()));
}

} // namespace rivelta
