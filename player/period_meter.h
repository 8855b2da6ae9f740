// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The period between one step's wake-up and the next: mean and worst over
// the show, for the status line.
#include <chrono>
#include <cstdint>

namespace rivelta {

class PeriodMeter
{
public:
    using Clock = std::chrono::steady_clock;

    void wake(Clock::time_point at)
    {
        if (m_wakes > 0) {
            const Clock::duration period = at - m_last;
            m_total += period;
            if (period > m_worst)
                m_worst = period;
        }
        m_last = at;
        ++m_wakes;
    }
    // Zero before the second wake-up.
    Clock::duration mean() const { return m_wakes > 1 ? m_total / (m_wakes - 1) : Clock::duration{}; }
    Clock::duration worst() const { return m_worst; }

private:
    Clock::time_point m_last{};
    Clock::duration m_total{};
    Clock::duration m_worst{};
    int64_t m_wakes = 0;
};

} // namespace rivelta
