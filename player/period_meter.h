// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The period between one step's wake-up and the next: mean and worst over
// the show, for the status line.
#include "clock.h"

#include <cstdint>

namespace rivelta {

class PeriodMeter
{
public:
    void wake(ClockTime at)
    {
        if (m_wakes > 0) {
            const ClockDuration period = at - m_last;
            m_total += period;
            if (period > m_worst)
                m_worst = period;
        }
        m_last = at;
        ++m_wakes;
    }
    // Zero before the second wake-up.
    ClockDuration mean() const { return m_wakes > 1 ? m_total / (m_wakes - 1) : ClockDuration{}; }
    ClockDuration worst() const { return m_worst; }

private:
    ClockTime m_last{};
    ClockDuration m_total{};
    ClockDuration m_worst{};
    int64_t m_wakes = 0;
};

} // namespace rivelta
