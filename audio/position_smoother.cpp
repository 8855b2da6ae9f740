// SPDX-License-Identifier: GPL-3.0-or-later
#include "position_smoother.h"

#include <algorithm>
#include <cmath>

namespace rivelta::audio {

void PositionSmoother::reset()
{
    m_anchored = false;
    m_haveReport = false;
}

void PositionSmoother::anchor(ClockDuration position, ClockTime mono)
{
    m_anchored = true;
    m_anchorPosition = position;
    m_anchorMono = mono;
}

ClockDuration PositionSmoother::give(ClockDuration position)
{
    if (position < m_last && m_last - position <= kJump)
        return m_last;
    return m_last = position;
}

ClockDuration PositionSmoother::read(ClockDuration reported, ClockTime mono, bool moving)
{
    const bool fresh = !m_haveReport || reported != m_report;
    const ClockDuration sinceChange = mono - m_reportChanged;
    const bool firstReport = !m_haveReport;
    m_haveReport = true;
    if (fresh) {
        m_report = reported;
        m_reportChanged = mono;
    }
    if (!moving || firstReport) {
        m_anchored = false;
        return m_last = reported;
    }
    if (!m_anchored) {
        // Held until the report moves (the device begins to play, a seek
        // lands, a stall ends): then the device plays from there.
        if (!fresh)
            return m_last;
        anchor(reported, mono);
        return give(reported);
    }
    if (!fresh) {
        if (mono - m_reportChanged > kStall) {
            m_anchored = false; // the device stopped taking audio: stand still
            return m_last;
        }
        return give(m_anchorPosition + (mono - m_anchorMono));
    }
    const ClockDuration error = reported - (m_anchorPosition + (mono - m_anchorMono));
    if (error > kJump || error < -kJump) {
        anchor(reported, mono);
        return m_last = reported;
    }
    // Pull towards the report by the share of the time constant that passed.
    const double share = std::min(1.0, double(sinceChange.count()) / double(kPull.count()));
    m_anchorPosition += ClockDuration(std::llround(double(error.count()) * share));
    return give(m_anchorPosition + (mono - m_anchorMono));
}

} // namespace rivelta::audio
