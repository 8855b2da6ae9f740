// SPDX-License-Identifier: GPL-3.0-or-later
#include "readable_text.h"

#include <algorithm>
#include <cmath>

namespace rivelta {

namespace {

// The ratio that body text needs to read comfortably.
constexpr double kReadable = 4.5;

// Undoes the sRGB curve for one channel from 0 to 1, because luminance adds up light and not
// stored values: 0.5 gives about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColour(const QColor &background, const QColor &preferred)
{
    if (contrastRatio(preferred, background) >= kReadable)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On #C0C0C0 black reaches about 11.5 and white about 1.8, so black wins; a tie goes to black
    // too.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

} // namespace rivelta
