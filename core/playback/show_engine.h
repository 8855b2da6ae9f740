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
#include "song_steps.h"
#include "step_schedule.h"
#include "transport.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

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
    bool followsClock() const;

    // --- the thread that plays
    // The first step falls due one interval from now. Play while playing
    // changes nothing.
    void play();
    // The first step falls due at once, and plays the start row.
    void playFromStart();
    // The same, with the first step due at firstDue (in the past: the steps
    // due by now play at the next take, as one).
    void playFromStartAt(ClockTime firstDue);
    // The steps to come fall due later by by (earlier when negative).
    void shiftSchedule(ClockDuration by);
    void stop();
    void setInterval(ClockDuration interval);
    void setKeepTime(bool on);
    // Follow the clock (a song's): the step playing is the one the clock's
    // time says through steps (song_steps.h), worked out afresh at every
    // wake, and a frame goes out whenever that step changes: one frame for
    // several steps when late, one at once after a seek or a jump back. The
    // interval and the keep-time setting wait unused until keepOwnTime().
    // While playing, the new timing applies at once.
    void followClock(const SongSteps &steps);
    // The same with the steps on another clock's time (a song's, while the
    // engine waits on the machine's clock): nextDue() stays on the engine's
    // clock, the source's next step carried over to it; while the source has
    // no position yet, or stood still while the engine's clock moved on since
    // the step was taken (paused, stalled, ended), it is looked at again
    // every kFollowRecheck. The source
    // must outlive the following: keepOwnTime() or another followClock()
    // lets it go.
    void followClock(const SongSteps &steps, const Clock &source);
    static constexpr ClockDuration kFollowRecheck = std::chrono::milliseconds(10);
    // Back to the steps of the interval; while playing, the next step falls
    // due one interval from now.
    void keepOwnTime();

    // The steps due now (at least one); the schedule moves past them.
    // Following the clock: the steps the clock moved on since the last take,
    // 1 when it went back, 0 when the step is still the same.
    int64_t takeDueSteps();
    // Moves the transport on by steps and sends the frame of the row it
    // lands on. A sink's failure propagates; the caller stops playback.
    // Following the clock, any steps above 0 play the step of the last
    // take, unless its frame went out already.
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
    void playStep(int64_t n); // following: the frame of step n, once
    void startFollowing();    // under m_mutex: the next take plays the clock's step
    ClockTime followDue(ClockTime now) const;
    ClockTime followDueOnOwnClock() const; // under m_mutex, following a source
    ClockTime followedNow() const;         // under m_mutex

    Clock &m_clock;
    FrameSink &m_sink;
    Pattern *m_pattern = nullptr;
    Transport m_transport;
    OutputFrame m_lastFrame;

    mutable std::mutex m_mutex; // guards the schedule, m_playing and m_run
    StepSchedule m_schedule;
    bool m_playing = false;
    uint64_t m_run = 0;
    std::optional<SongSteps> m_follow;
    const Clock *m_followed = nullptr; // following: the source; null: the engine's clock
    bool m_followTaken = false;        // a step was taken since play or a new timing
    int64_t m_followStep = -1;         // the step of the last take
    ClockTime m_followTakenAt{};       // following a source: its time at the last take,
    ClockTime m_followTakenOwn{};      // and the engine clock's

    // The thread that plays: the step whose frame went out last.
    bool m_followSent = false;
    int64_t m_sentStep = -1;
};

} // namespace rivelta
