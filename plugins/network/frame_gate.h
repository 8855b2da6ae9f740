// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How fast a universe's data may change on the wire. A change that comes
// sooner than the interval allows is held and goes out at the next allowed
// moment; changes held meanwhile merge, so only the latest one goes out and
// the last state is never lost. Pure: the caller supplies the time.
#include <chrono>
#include <cstddef>
#include <optional>

namespace brxnet {

inline constexpr int kMaxFrameRate = 1000; // frames a second; 0 means the standard rate

// How long DMX512 takes to send a frame of `slots` slots at its fastest:
// break 92 us, mark after break 12 us, then the START code and every slot at
// 44 us each, and never less than 1,204 us from break to break. E1.31 asks a
// source not to send a universe faster than that unless the user chooses.
std::chrono::microseconds dmx512FrameTime(std::size_t slots);

// The least time between two data frames: 1 s / maxFrameRate, or for 0 the
// DMX512 frame time of the slots sent.
std::chrono::nanoseconds frameInterval(int maxFrameRate, std::size_t slots);

class FrameGate
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    void setInterval(std::chrono::nanoseconds interval) { m_interval = interval; }
    std::chrono::nanoseconds interval() const { return m_interval; }

    // A changed frame may go out at now.
    bool open(TimePoint now) const { return !m_lastSent || now >= *m_lastSent + m_interval; }
    // A data frame went out at now, as it came; nothing is held any more.
    void sent(TimePoint now);
    // The held frame went out (the worker may wake a little late: the next
    // moment still counts from when it was due, so lateness does not add up).
    // While changes come this fast, the next opening is worth watching.
    void sentHeld();
    // When the worker should look again for a change held meanwhile; empty
    // unless the last frame was a held one. Holding a frame then needs no
    // wake-up: it is due at that very moment.
    std::optional<TimePoint> watchDue() const;
    // The watched opening passed with nothing held: changes slowed down.
    void stopWatching() { m_watching = false; }
    // A changed frame waits for the next allowed moment.
    void hold() { m_held = true; }
    // The frame now current is the one on the wire: nothing needs to go.
    void release() { m_held = false; }
    // When the held frame goes out; empty when none is held.
    std::optional<TimePoint> heldDue() const;
    // The stream ended: the next one starts afresh.
    void reset();

private:
    std::chrono::nanoseconds m_interval{0};
    std::optional<TimePoint> m_lastSent;
    bool m_held = false;
    bool m_watching = false;
};

} // namespace brxnet
