// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugins' statuses read again while a show plays, at most once a second:
// often enough for a person to follow, rarely enough that the calls cost the
// ticks nothing worth measuring. Plain arithmetic on the times it is given.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace rivelta {

class PluginHost;

class PluginStatusPoll
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kPeriod = std::chrono::seconds(1);

    // The first poll reads at once.
    PluginStatusPoll() = default;
    // The statuses were read at lastRead (by the load): the first poll reads a
    // period later.
    explicit PluginStatusPoll(Clock::time_point lastRead) : m_lastRead(lastRead) {}

    // Whether the next poll at now reads.
    bool due(Clock::time_point now) const { return !m_lastRead || now - *m_lastRead >= kPeriod; }
    // When a period has passed since the last read, reads the status of every
    // slot in use; the slots whose status differs from the one read before.
    std::vector<int32_t> poll(PluginHost &host, Clock::time_point now);
    // Reads the status of every slot in use now, whoever keeps the time; the
    // slots whose status changed.
    static std::vector<int32_t> readAll(PluginHost &host);

private:
    std::optional<Clock::time_point> m_lastRead;
};

} // namespace rivelta
