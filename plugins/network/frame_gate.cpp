// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_gate.h"

#include <algorithm>

namespace brxnet {

// Works out the least spacing between data frames and keeps the gate's times: a sent frame sets
// the base, a held one falls due an interval later, and the opening after it is watched.
std::chrono::microseconds dmx512FrameTime(std::size_t slots)
{
    using std::chrono::microseconds;
    // For 512 slots this gives 104 + 44 * 513 = 22,676 us; below 24 slots the 1,204 us minimum
    // takes over.
    const microseconds sent = microseconds(92 + 12) + microseconds(44) * long(slots + 1);
    return std::max(sent, microseconds(1204));
}

std::chrono::nanoseconds frameInterval(int maxFrameRate, std::size_t slots)
{
    if (maxFrameRate <= 0)
        return dmx512FrameTime(slots);
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / std::min(maxFrameRate, kMaxFrameRate);
}

void FrameGate::sent(TimePoint now)
{
    m_lastSent = now;
    m_held = false;
    m_watching = false;
}

void FrameGate::sentHeld()
{
    if (!m_held || !m_lastSent)
        return;
    *m_lastSent += m_interval;
    m_held = false;
    m_watching = true;
}

std::optional<FrameGate::TimePoint> FrameGate::watchDue() const
{
    if (!m_watching || !m_lastSent)
        return std::nullopt;
    return *m_lastSent + m_interval;
}

std::optional<FrameGate::TimePoint> FrameGate::heldDue() const
{
    if (!m_held || !m_lastSent)
        return std::nullopt;
    return *m_lastSent + m_interval;
}

void FrameGate::reset()
{
    m_lastSent.reset();
    m_held = false;
    m_watching = false;
}

} // namespace brxnet
