// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one playback engine of both programs. It owns where playback is (the
// transport) and when its steps fall due (the step schedule, on an injected
// clock), and it hands the frame of every step to a sink. It does no waiting
// of its own: a driver waits on the clock until nextDue(), then asks the
// engine for the steps that came due and has it play them on the thread
// that plays (the editor's main thread, the player's output thread).
//
// playing(), run() and nextDue() may be read from any thread; every change
// wakes the clock, so a driver waiting on it looks again. Everything else
// belongs to the thread that plays.
#include "clock.h"
#include "frame_sink.h"
#include "output_frame.h"
#include "step_schedule.h"
#include "transport.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace rivelta {

class Pattern;

class ShowEngine
{
public:
    ShowEngine(Clock &clock, FrameSink &sink);
    ShowEngine(const ShowEngine &) = delete;
    ShowEngine &operator=(const ShowEngine &) = delete;

    Clock &clock() const { return m_clock; }
    // The document played; without one, steps move nothing and send nothing.
    void setPattern(Pattern *pattern) { m_pattern = pattern; }
    Pattern *pattern() const { return m_pattern; }

    // --- any thread
    bool playing() const;
    // Bumped at every play: a tick that was on its way before belongs to an
    // earlier run and is dropped.
    uint64_t run() const;
    ClockTime nextDue() const;
    ClockDuration interval() const;
    bool keepTime() const;

    // --- the thread that plays
    // The first step falls due one interval from now. Play while playing
    // changes nothing.
    void play();
    // The first step falls due at once, and plays the start row.
    void playFromStart();
    void stop();
    void setInterval(ClockDuration interval);
    void setKeepTime(bool on);

    // The steps due now (at least one); the schedule moves past them.
    int64_t takeDueSteps();
    // Moves the transport on by steps and sends the frame of the row it
    // lands on. A sink's failure propagates; the caller stops playback.
    void playSteps(int64_t steps);
    // The tick has returned: a designed wait begins now.
    void stepReturned();
    // Every lamp off, once, through the sink (the transport stays).
    void sendDark();

    Transport &transport() { return m_transport; }
    const Transport &transport() const { return m_transport; }
    // The frame sent last (every lamp off before the first).
    const OutputFrame &lastFrame() const { return m_lastFrame; }

private:
    void send(const OutputFrame &frame);

    Clock &m_clock;
    FrameSink &m_sink;
    Pattern *m_pattern = nullptr;
    Transport m_transport;
    OutputFrame m_lastFrame;

    mutable std::mutex m_mutex; // guards the schedule, m_playing and m_run
    StepSchedule m_schedule;
    bool m_playing = false;
    uint64_t m_run = 0;
};

} // namespace rivelta
