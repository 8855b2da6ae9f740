// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text that reads on the colour it is drawn on. The header and the row ruler
// draw numbers on fixed colours (silver, the loop's pale blue), while the
// theme's text colour is made for the theme's own background: white in a
// dark theme, which vanishes on silver.
#include <QColor>

namespace rivelta {

// How far apart two colours are for the eye: 1 (the same) to 21 (black on
// white), from their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);

// preferred when it reads on background, else black or white, whichever
// stands out more.
QColor readableTextColour(const QColor &background, const QColor &preferred);

} // namespace rivelta
