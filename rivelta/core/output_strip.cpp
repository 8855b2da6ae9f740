/*
 * Paints a strip that shows which enabled channels hold '1' in the row being played, red for those
 * and silver for the rest.
 */
#include "output_strip.h"

#include "pattern.h"

#include <QPainter>

namespace rivelta {

namespace {

constexpr int kSegmentWidth = 17; // a column of 16 pixels and its grid line

} // namespace

bool stripChannelLit(const Pattern &pattern, int c)
{
    if (c < 1 || !pattern.channelEnabled(c))
        return false;
    const int pos = pattern.playPosition();
    if (pos < 1 || pos >= pattern.rowCount())
        return false;
    return pattern.charAt(pos, c) == '1';
}

QColor stripColour(const Pattern &pattern, int c)
{
    return QColor(stripChannelLit(pattern, c) ? kStripRed : kStripSilver);
}

void OutputStrip::paintFull(QPainter &painter, int width, int height) const
{
    painter.fillRect(0, 0, width + 2, height + 2, QColor(kStripSilver));
    paintSegments(painter, width, height);
}

void OutputStrip::paintSegments(QPainter &painter, int width, int height) const
{
    // Fills overlap: the one at x + 1 covers all but pixel column x, which thus keeps its own
    // channel's colour. The last fill reaches width + 16.
    for (int x = 1; x <= width; ++x) {
        const int c = m_columnAtX(x) + 1;
        painter.fillRect(x, 1, kSegmentWidth, height - 1, stripColour(m_pattern, c));
    }
}

} // namespace rivelta
