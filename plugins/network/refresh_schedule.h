// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When unchanged data must be sent again: a few quick repeats after every
// change (a lost packet is mended at once), then a keep-alive often enough
// that receivers (WLED gives up after 2.5 s) hold the look. Pure: the caller
// supplies the time, so tests need no clock.
#include <chrono>
#include <optional>

namespace brxnet {

class RefreshSchedule
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static constexpr int kRepeats = 3;
    static constexpr std::chrono::milliseconds kRepeatInterval{30};
    static constexpr std::chrono::milliseconds kKeepAliveInterval{900};

    // New data went out at now.
    void dataSent(TimePoint now);
    // A repeat or keep-alive of the same data went out at now.
    void refreshSent(TimePoint now);
    // No stream: nothing to refresh until the next dataSent.
    void stop();

    // When the next refresh is due; empty while there is no stream.
    std::optional<TimePoint> nextDue() const;

private:
    std::optional<TimePoint> m_last;
    int m_repeatsLeft = 0;
};

} // namespace brxnet
