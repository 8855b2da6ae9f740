// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_strip.h"

#include <QPainter>

namespace rivelta {

namespace {

constexpr int kSegmentWidth = 17; // a column of 16 pixels and its grid line

} // namespace

bool stripChannelLit(const OutputFrame &frame, int c)
{
    return c >= 1 && c <= kChannels && frame.value(c) == 1;
}

QColor stripColour(const OutputFrame &frame, int c)
{
    return QColor(stripChannelLit(frame, c) ? kStripRed : kStripSilver);
}

void OutputStrip::paintFull(QPainter &painter, int width, int height) const
{
    painter.fillRect(0, 0, width + 2, height + 2, QColor(kStripSilver));
    paintSegments(painter, width, height);
}

void OutputStrip::paintSegments(QPainter &painter, int width, int height) const
{
    // Each x gets a 17-pixel rectangle of its channel's colour, and the next x
    // covers all of it but its first column. A run of x of one colour thus
    // leaves the same pixels as one rectangle from its first x to 16 pixels
    // past its last, which is what is drawn: a few rectangles, not one per x.
    auto fillRun = [&](int first, int last, QRgb colour) {
        painter.fillRect(first, 1, last - first + kSegmentWidth, height - 1, QColor(colour));
    };
    int runStart = 1;
    QRgb runColour = 0;
    for (int x = 1; x <= width; ++x) {
        const QRgb colour = stripColour(m_frame, m_columnAtX(x) + 1).rgb();
        if (x > 1 && colour != runColour) {
            fillRun(runStart, x - 1, runColour);
            runStart = x;
        }
        runColour = colour;
    }
    if (width >= 1)
        fillRun(runStart, width, runColour);
}

} // namespace rivelta
