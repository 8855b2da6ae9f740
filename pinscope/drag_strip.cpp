// SPDX-License-Identifier: GPL-3.0-or-later
#include "drag_strip.h"

namespace pinscope {

namespace DragStrip {

int hitTest(qint16 x, qint16 y, QPoint windowTopLeft, int defaultAnswer)
{
    const quint32 dx = quint32(int(x) - windowTopLeft.x());
    const quint32 dy = quint32(int(y) - windowTopLeft.y());
    // One unsigned comparison checks both sides: dx 14 wraps to 4294967295 and fails, while 15
    // gives 0 and 255 gives 240, both inside.
    if (dy < 13u && dx - 15u < 241u)
        return HitCaption;
    return defaultAnswer;
}

} // namespace DragStrip

} // namespace pinscope
