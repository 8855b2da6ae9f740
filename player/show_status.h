// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the status line shows, published by the output thread after every
// step and read by the main thread: single values, each read whole.
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

namespace rivelta {

// Lines for the user from the output thread, written by the main thread so
// that they never cut into the status line.
class NoteQueue
{
public:
    void push(const QString &line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines << line;
    }
    QStringList take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
};

struct ShowStatus
{
    std::atomic<int> row{0};
    std::atomic<int64_t> loop{0};
    std::atomic<int64_t> elapsedNs{0};
    std::atomic<int64_t> meanPeriodNs{0};
    std::atomic<int64_t> worstPeriodNs{0};
    NoteQueue notes; // the plugins' status lines as they change
};

// "row 3  loop 2  0:01:05  period mean 1.002 ms  worst 1.481 ms"
QString statusLine(const ShowStatus &status);

// Where and how often the status line is written: refreshed in place on a
// terminal, a line every 10 seconds elsewhere when asked (a log would
// otherwise fill up), never when quiet. The notes are written at every
// update, in every mode, each on a line of its own.
class StatusPrinter
{
public:
    enum class Mode { Off, InPlace, Lines };
    using Clock = std::chrono::steady_clock;

    StatusPrinter(Mode mode, ShowStatus &status) : m_mode(mode), m_status(status), m_lastLine(Clock::now()) {}
    static Mode modeFor(bool quiet, bool verbose, bool onTerminal);

    // How long the main thread may wait before the next update.
    std::chrono::milliseconds refresh() const;
    void update();
    // The last figures, and the terminal's line ended.
    void finish();

private:
    void write(const QString &line, bool inPlace);
    void writeNotes();

    Mode m_mode;
    ShowStatus &m_status;
    Clock::time_point m_lastLine{};
    qsizetype m_shownWidth = 0;
};

} // namespace rivelta
