// SPDX-License-Identifier: GPL-3.0-or-later
#include "outside_text.h"

namespace rivelta {

QString shownInBox(const QString &text)
{
    if (text.size() <= kMaxShownOutsideChars)
        return text;
    qsizetype head = (kMaxShownOutsideChars - 1) * 2 / 3;
    qsizetype tail = kMaxShownOutsideChars - 1 - head;
    // Never cut a character made of two UTF-16 units in half.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.first(head) + QChar(0x2026) + text.last(tail);
}

} // namespace rivelta
