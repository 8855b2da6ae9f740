// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song's position between the device's reports. The sink's position moves
// in steps (its reports come in blocks, and a sound server corrects its own
// estimate now and then by a few milliseconds); steps that played on it
// would be early or late by as much. The smoothed position runs on the
// monotonic clock from an anchor and is pulled towards each fresh report
// gradually (a time constant of kPull), so it never steps, and it still
// follows a device that runs a little fast or slow.
//
// - Before the reported position first moves (the device has not begun to
//   play, or a seek has not landed) the report is passed on as it is.
// - A report further than kJump from the smoothed position is a jump (a
//   seek, a skip): the position goes there at once. Short of that, the
//   position never goes back: it stands still until it is caught up.
// - A report that stands still for longer than kStall while the song should
//   move (the device starved) stops the smoothed position where it is, until
//   the report moves again.
// - While the song does not move (paused, ended) the report is passed on.
//
// Plain arithmetic on the times it is given; one caller at a time.
#include "clock.h"

namespace rivelta::audio {

class PositionSmoother
{
public:
    static constexpr ClockDuration kPull = std::chrono::milliseconds(200);
    static constexpr ClockDuration kJump = std::chrono::milliseconds(50);
    static constexpr ClockDuration kStall = std::chrono::milliseconds(40);

    // The smoothed position for a report of the device position at the
    // monotonic time mono; moving: the song plays on.
    ClockDuration read(ClockDuration reported, ClockTime mono, bool moving);
    // Start afresh (a seek, pause or resume was asked for).
    void reset();

private:
    void anchor(ClockDuration position, ClockTime mono);
    // Gives out position, or stands still where a small step back would be.
    ClockDuration give(ClockDuration position);

    bool m_anchored = false;
    bool m_haveReport = false;
    ClockDuration m_report{};    // the last report
    ClockTime m_reportChanged{}; // when the report last changed
    ClockDuration m_anchorPosition{};
    ClockTime m_anchorMono{};
    ClockDuration m_last{}; // the last position given out
};

} // namespace rivelta::audio
