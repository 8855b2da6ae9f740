// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For tests that check a painted widget reads well: the highest contrast of
// any pixel of an area against its background, that of the strokes drawn
// there (numbers, bars).
#include "readable_text.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

inline double strongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, rivelta::contrastRatio(image.pixelColor(x, y), background));
    return best;
}
