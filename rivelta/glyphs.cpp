// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <cmath>

namespace rivelta::glyphs {

namespace {

constexpr int kGlyph = 16;

QPixmap blank(int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined until filled; transparent lets the background show
    // around the shape.
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap openPicture(bool enabled)
{
    QPixmap pm = blank(kGlyph);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor burst = enabled ? QColor(255, 220, 0) : QColor(200, 200, 200);
    const QColor ink = enabled ? Qt::black : QColor(128, 128, 128);
    // Sixteen points, 22.5 degrees apart around (8, 8), alternate between radius 7.5 and 4, which
    // makes an eight-pointed star. The first lies at (15.5, 8).
    QPolygonF star;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double r = (i % 2) ? 4.0 : 7.5;
        star << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(burst);
    p.drawPolygon(star);
    // The page is made of straight one-pixel lines, which smoothing would blur.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 8, 11);
    for (int y = 5; y <= 11; y += 2)
        p.drawLine(6, y, 10, y);
    return pm;
}

} // namespace

QIcon playIcon()
{
    QPixmap pm = blank(kGlyph);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 96, 0));
    p.setBrush(QColor(0, 176, 0));
    p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
    return QIcon(pm);
}

QIcon stopIcon()
{
    QPixmap pm = blank(kGlyph);
    QPainter p(&pm);
    p.setPen(QColor(128, 0, 0));
    p.setBrush(QColor(224, 0, 0));
    // The pen adds a pixel to each side, so the square covers pixels 3 to 12 and leaves a margin
    // of 3 all round.
    p.drawRect(3, 3, 9, 9);
    return QIcon(pm);
}

QIcon openIcon()
{
    QIcon icon(openPicture(true));
    // The grey picture is supplied here, otherwise Qt would derive the disabled look from the
    // normal one.
    icon.addPixmap(openPicture(false), QIcon::Disabled);
    return icon;
}

QIcon programIcon()
{
    const QColor colours[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue};
    QIcon icon;
    // Each size is drawn anew from proportions instead of scaling one picture, so edges stay on
    // whole pixels.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm = blank(size);
        QPainter p(&pm);
        const double step = size * 0.15;   // along a run, down and to the right
        const double offset = size * 0.09; // between runs, across the diagonal
        // At size 16 the proportion gives only 1.92, so the minimum of 3 keeps the colour visible
        // inside the black outline.
        const double side = std::max(3.0, size * 0.12);
        p.setPen(QPen(Qt::black, 1));
        // Four parallel diagonal runs of five squares, red to blue along each.
        for (int run = 0; run < 4; ++run) {
            for (int k = 0; k < 5; ++k) {
                const double x = k * step + run * offset;
                // Run 0 lies lowest and leftmost, run 3 highest and rightmost. At size 32, run 0
                // and k = 1 give x = 4.8 and y = 4.8 + 3 * 2.88 = 13.44, rounded to (5, 13).
                const double y = k * step + (3 - run) * offset;
                p.setBrush(colours[k]);
                p.drawRect(QRectF(std::round(x), std::round(y), std::round(side), std::round(side)));
            }
        }
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace rivelta::glyphs
