// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_glyph.h"

#include <QPainter>

namespace pinscope {

namespace {

constexpr int glyphSize = 19;

QPixmap drawGlyph(const QColor &circle, const QColor &mark)
{
    QPixmap pixmap(glyphSize, glyphSize);
    // A new pixmap starts with undefined content, so without this the corners outside the circle
    // could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(circle.darker(170), 1));
    p.setBrush(circle);
    // The half-pixel inset leaves room for the 1-pixel outline: the ellipse runs from 0.5 to 18.5,
    // so its stroke just fills 0 to 19.
    p.drawEllipse(QRectF(0.5, 0.5, glyphSize - 1, glyphSize - 1));

    QFont font;
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(mark);
    p.drawText(QRect(0, 0, glyphSize, glyphSize), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace

QIcon helpGlyph()
{
    QIcon icon;
    icon.addPixmap(drawGlyph(QColor(0x2f, 0x6f, 0xb5), Qt::white), QIcon::Normal);
    // Given explicitly so that Qt does not derive the disabled look from the normal image.
    icon.addPixmap(drawGlyph(QColor(0x6a, 0x6d, 0x72), QColor(0xa9, 0xab, 0xae)), QIcon::Disabled);
    return icon;
}

} // namespace pinscope
