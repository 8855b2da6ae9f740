// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>

namespace pinscope {

// The window's skin, drawn rather than shipped: a dark 276 x 116 frame with a
// title strip naming the program, a small mark at the top left and a close mark
// at the top right (under the close spot at 262, 2, 13 x 13).
namespace BackgroundArt {

inline constexpr int width = 276;
inline constexpr int height = 116;

QPixmap background(const QFont &font);

// The room inside the etched panel that frames the controls: what lies in it
// stays clear of the panel's lines.
QRect panelInside();

// The small mark of the title strip, large enough for the task bar.
QIcon applicationIcon();

} // namespace BackgroundArt

} // namespace pinscope
