// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a paint at most once per display frame and never inside the caller.
// Requests made before the paint runs are merged into it, and the paint
// draws whatever is current when it runs, so what ends up shown is always
// the latest state. A request within one frame of the last paint waits for
// the rest of that frame; any other request is painted as soon as the event
// loop is free again.
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace rivelta {

class FramePacer : public QObject
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kDefaultFrameRate = 60.0;

    explicit FramePacer(std::function<void()> paint, QObject *parent = nullptr);

    // The display's refresh rate in hertz; one that is not positive (a
    // platform that does not know it) counts as the default.
    void setFrameRate(double hz);
    Clock::duration frameInterval() const { return m_frame; }

    void request();
    bool pending() const { return m_timer.isActive(); }

private:
    void paintNow();

    std::function<void()> m_paint;
    QTimer m_timer;
    Clock::duration m_frame;
    Clock::time_point m_lastPaint;
    bool m_painted = false;
};

} // namespace rivelta
