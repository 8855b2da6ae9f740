// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QtGlobal>

namespace pinscope {

// The strip along the window's top edge that moves the window as a title bar
// would: 241 x 13 pixels starting 15 pixels from the left, clear of the mark at
// the top left and of the close spot at the top right.
namespace DragStrip {

inline constexpr int HitClient = 1;
inline constexpr int HitCaption = 2;

// The answer to a hit test at screen point (x, y), given as the system hands it
// over (signed 16 bits), for a window whose top left lies at windowTopLeft.
// Both differences are compared unsigned, so points left of or above the
// window wrap to huge values and fall outside.
int hitTest(qint16 x, qint16 y, QPoint windowTopLeft, int defaultAnswer = HitClient);

} // namespace DragStrip

} // namespace pinscope
