// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_gate.h"

#include <algorithm>

namespace brxnet {

std::chrono::microseconds Dmx512FrameTime(std::size_t slots)
{
    using std::chrono::microseconds;
    const microseconds sent = microseconds(92 + 12) + microseconds(44) * long(slots + 1);
    return std::max(sent, microseconds(1204));
}

std::chrono::nanoseconds FrameInterval(int maxFrameRate, std::size_t slots)
{
    if (maxFrameRate <= 0)
        return Dmx512FrameTime(slots);
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / std::min(maxFrameRate, kMaxFrameRate);
}

void FrameGate::sent(TimePoint now)
{
    lastSent_ = now;
    held_ = false;
    watching_ = false;
}

void FrameGate::sentHeld()
{
    if (!held_ || !lastSent_)
        return;
    *lastSent_ += interval_;
    held_ = false;
    watching_ = true;
}

std::optional<FrameGate::TimePoint> FrameGate::watchDue() const
{
    if (!watching_ || !lastSent_)
        return std::nullopt;
    return *lastSent_ + interval_;
}

std::optional<FrameGate::TimePoint> FrameGate::heldDue() const
{
    if (!held_ || !lastSent_)
        return std::nullopt;
    return *lastSent_ + interval_;
}

void FrameGate::reset()
{
    lastSent_.reset();
    held_ = false;
    watching_ = false;
}

} // namespace brxnet
