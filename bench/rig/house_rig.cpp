// SPDX-License-Identifier: GPL-3.0-or-later
#include "house_rig.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

using namespace rivelta;

namespace bench {

// A drawn house front of 1920 x 1080: sky, wall, roof, windows, garden.
QImage housePicture()
{
    QImage image(kPicture, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(10, 14, 40));
    sky.setColorAt(1, QColor(40, 50, 90));
    // A new QImage holds undefined pixels, so this fill must cover the whole picture. Below y =
    // 600 the gradient goes on in its last colour.
    p.fillRect(image.rect(), sky);
    p.fillRect(QRect(0, 800, 1920, 280), QColor(20, 50, 25));
    // Later shapes cover earlier ones: the wall reaches y = 850 and hides the top 50 rows of the
    // garden behind it.
    p.fillRect(QRect(400, 450, 1120, 400), QColor(120, 100, 90));
    p.setBrush(QColor(70, 40, 35));
    p.drawPolygon(QPolygon({QPoint(350, 460), QPoint(960, 150), QPoint(1570, 460)}));
    // Left edges at 480, 740, 1000 and 1260; the last window ends at 1400, inside the wall's 1520.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(480 + i * 260, 520, 140, 120), QColor(30, 30, 50));
    return image;
}

// 32 lamps: 20 dots along the roof and the wall, 8 strings, 4 bars.
rivelta::Rig housesRig()
{
    Rig rig;
    for (int c = 1; c <= kChannels; ++c) {
        RigLamp lamp;
        lamp.channel = c;
        lamp.colour = c % 3 == 0 ? 0xFF4020 : c % 3 == 1 ? 0xFFD080 : 0x40A0FF;
        if (c <= 20) {
            // Channel 1 sits at x = 0.1 and channel 20 at 0.86, while y cycles through five
            // heights from 0.30 to 0.38.
            lamp.x = 0.1 + 0.04 * (c - 1);
            lamp.y = 0.3 + 0.02 * (c % 5);
        } else if (c <= 28) {
            lamp.shape = LampShape::String;
            lamp.hasEnd = true;
            lamp.x = 0.2;
            lamp.x2 = 0.8;
            // Equal y at both ends makes the string level; channels 21 to 28 go from 0.5 down to
            // 0.85.
            lamp.y = lamp.y2 = 0.5 + 0.05 * (c - 21);
            lamp.count = 12;
            lamp.size = 0.012;
        } else {
            lamp.shape = LampShape::Bar;
            lamp.hasEnd = true;
            // Equal x makes the bar upright, at 0.15, 0.35, 0.55 and 0.75.
            lamp.x = lamp.x2 = 0.15 + 0.2 * (c - 29);
            lamp.y = 0.75;
            lamp.y2 = 0.95;
            lamp.size = 0.015;
        }
        rig.lamps.push_back(lamp);
    }
    return rig;
}

} // namespace bench
