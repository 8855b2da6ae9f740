// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_pacer.h"

#include <cmath>

namespace rivelta {

namespace {

using std::chrono::duration;
using std::chrono::milliseconds;

// Spaces paints with a single-shot timer. A request starts it for what is left of the frame, and
// later requests find it running and return. Even a wait of zero goes through the timer, so the
// paint runs from the event loop.
FramePacer::Clock::duration frameOf(double hz)
{
    const double rate = (std::isfinite(hz) && hz > 0) ? hz : FramePacer::kDefaultFrameRate;
    return std::chrono::duration_cast<FramePacer::Clock::duration>(duration<double>(1.0 / rate));
}

// A QTimer counts whole milliseconds; rounding up never paints early.
int wholeMillisecondsAtLeast(FramePacer::Clock::duration d)
{
    if (d <= FramePacer::Clock::duration::zero())
        return 0;
    return int(std::chrono::ceil<milliseconds>(d).count());
}

} // namespace

FramePacer::FramePacer(std::function<void()> paint, QObject *parent)
    : QObject(parent), m_paint(std::move(paint)), m_frame(frameOf(kDefaultFrameRate))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FramePacer::paintNow);
}

void FramePacer::setFrameRate(double hz)
{
    m_frame = frameOf(hz);
}

void FramePacer::request()
{
    if (m_timer.isActive())
        return; // the paint to come shows this request's state too
    // At 60 Hz, a request 10 ms after the last paint has about 6.67 ms left and waits 7. After a
    // longer pause the difference is negative and becomes 0.
    const Clock::duration wait = m_painted ? m_lastPaint + m_frame - Clock::now() : Clock::duration::zero();
    m_timer.start(wholeMillisecondsAtLeast(wait));
}

void FramePacer::paintNow()
{
    m_painted = true;
    // Stamped before painting, so the time the paint takes counts towards its frame.
    m_lastPaint = Clock::now();
    if (m_paint)
        m_paint();
}

} // namespace rivelta
