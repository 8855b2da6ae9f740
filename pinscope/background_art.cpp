// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pinscope {

namespace BackgroundArt {

namespace {

// Paints the window's skin and the application icon with QPainter. background works from back to
// front on one pixmap: the body fills every pixel, so nothing needs clearing first, and the strip,
// the mark and the close mark go over it. drawMark takes its measures from the box it is given,
// which lets it serve both the title strip and the icon sizes. The two mark functions save and
// restore the painter because they turn antialiasing on, while drawBody and drawStrip leave their
// last pen set.
const QColor frameDark(0x0b, 0x0d, 0x10);
const QColor frameLight(0x5a, 0x64, 0x72);
const QColor bodyTop(0x2b, 0x31, 0x3a);
const QColor bodyBottom(0x17, 0x1a, 0x1f);
const QColor stripTop(0x3d, 0x5a, 0x7a);
const QColor stripBottom(0x1d, 0x2c, 0x3d);
const QColor amber(0xf2, 0xa9, 0x2c);

void drawBody(QPainter &p)
{
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, bodyTop);
    body.setColorAt(1, bodyBottom);
    p.fillRect(0, 0, width, height, body);
    p.setPen(frameDark);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so the size is reduced by
    // one to keep the right and bottom lines on the picture.
    p.drawRect(0, 0, width - 1, height - 1);
    p.setPen(frameLight);
    // Runs from row 114 up to row 15, just under the strip's fill. drawStrip later draws its dark
    // edge over row 15.
    p.drawLine(1, height - 2, 1, 15);
    // An etched panel around the controls: a dark line with a light one
    // inside and below it.
    const QRect inside = panelInside();
    // With the panel's inside at columns 8-268 and rows 22-110, the dark outline falls on columns
    // 6 and 269 and rows 20 and 111. The light one, moved by one, falls on 7 and 270, 21 and 112,
    // so neither enters the inside.
    const QRect dark = inside.adjusted(-2, -2, 0, 0);
    p.setPen(QColor(0x0f, 0x11, 0x14));
    p.drawRect(dark.x(), dark.y(), dark.width(), dark.height());
    p.setPen(QColor(0x3c, 0x44, 0x4f));
    p.drawRect(dark.x() + 1, dark.y() + 1, dark.width(), dark.height());
}

void drawStrip(QPainter &p, const QFont &font)
{
    const QRect strip(1, 1, width - 2, 14);
    QLinearGradient fill(0, strip.top(), 0, strip.bottom());
    fill.setColorAt(0, stripTop);
    fill.setColorAt(1, stripBottom);
    p.fillRect(strip, fill);
    p.setPen(QColor(0x7d, 0x9c, 0xbd));
    p.drawLine(strip.topLeft(), strip.topRight());
    p.setPen(frameDark);
    // QRect's bottom is its last row, 14, so the added 1 puts this line on row 15, below the
    // gradient.
    p.drawLine(strip.bottomLeft() + QPoint(0, 1), strip.bottomRight() + QPoint(0, 1));

    QFont title(font);
    title.setBold(true);
    // A size in pixels keeps the title within the 14-pixel strip whatever the screen's resolution.
    title.setPixelSize(10);
    p.setFont(title);
    p.setPen(QColor(0xe8, 0xee, 0xf5));
    p.drawText(strip, Qt::AlignCenter, QStringLiteral("Pinscope"));
}

// A round amber pin with a dark socket: the tool's mark.
void drawMark(QPainter &p, const QRectF &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The bright centre sits a sixth of the box up and to the left, as if lit from there.
    QRadialGradient glow(box.center() - QPointF(box.width() / 6, box.height() / 6), box.width() / 2);
    glow.setColorAt(0, amber.lighter(140));
    glow.setColorAt(1, amber.darker(130));
    // The outline scales with the box: 1 pixel wide at 11, nearly 6 at 64.
    p.setPen(QPen(frameDark, box.width() / 11));
    p.setBrush(glow);
    p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x16, 0x05));
    const qreal r = box.width() / 6;
    p.drawEllipse(box.center(), r, r);
    p.restore();
}

// The close mark sits exactly under the close spot.
void drawCloseMark(QPainter &p)
{
    const QRect spot(262, 2, 13, 13);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frameDark, 1));
    p.setBrush(QColor(0xa8, 0x32, 0x2c));
    // The half-pixel edges, 263.5 to 274.5 across and 2.5 to 13.5 down, centre the one-pixel
    // outline on whole pixels, so antialiasing does not blur its straight sides.
    p.drawRoundedRect(QRectF(spot).adjusted(1.5, 0.5, -0.5, -1.5), 2, 2);
    p.setPen(QPen(QColor(0xf5, 0xe6, 0xe4), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Spans 267 to 271 across and 6 to 10 down, centred on (269, 8) like the red box behind it.
    const QRectF cross = QRectF(spot).adjusted(5, 4, -4, -5);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.bottomLeft(), cross.topRight());
    p.restore();
}

} // namespace

QRect panelInside()
{
    // Down to two pixels above the window's edge, so the message line under
    // the bit frames has a whole line of room.
    return QRect(8, 22, width - 15, height - 27);
}

QPixmap background(const QFont &font)
{
    QPixmap picture(width, height);
    QPainter p(&picture);
    drawBody(p);
    drawStrip(p, font);
    drawMark(p, QRectF(3, 2, 11, 11));
    drawCloseMark(p);
    return picture;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined; the fill makes the corners outside the round mark
        // transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        drawMark(p, QRectF(0, 0, size, size));
        // Painting ends before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace BackgroundArt

} // namespace pinscope
