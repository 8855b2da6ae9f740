// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the status line shows, published by the output thread after every
// step and read by the main thread: single values, each read whole.
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace rivelta {

struct ShowStatus
{
    std::atomic<int> row{0};
    std::atomic<int64_t> loop{0};
    std::atomic<int64_t> elapsedNs{0};
    std::atomic<int64_t> meanPeriodNs{0};
    std::atomic<int64_t> worstPeriodNs{0};
};

// "row 3  loop 2  0:01:05  period mean 1.002 ms  worst 1.481 ms"
QString statusLine(const ShowStatus &status);

// Where and how often the status line is written: refreshed in place on a
// terminal, a line every 10 seconds elsewhere when asked (a log would
// otherwise fill up), never when quiet.
class StatusPrinter
{
public:
    enum class Mode { Off, InPlace, Lines };
    using Clock = std::chrono::steady_clock;

    StatusPrinter(Mode mode, const ShowStatus &status)
        : m_mode(mode), m_status(status), m_lastLine(Clock::now()) {}
    static Mode modeFor(bool quiet, bool verbose, bool onTerminal);

    // How long the main thread may wait before the next update.
    std::chrono::milliseconds refresh() const;
    void update();
    // The last figures, and the terminal's line ended.
    void finish();

private:
    void write(const QString &line, bool inPlace);

    Mode m_mode;
    const ShowStatus &m_status;
    Clock::time_point m_lastLine{};
    qsizetype m_shownWidth = 0;
};

} // namespace rivelta
