// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated port for tests and benchmarks: records every register operation
// in order and models a Marlex rig's four latches, each taking the data lines
// when its control bit goes from 0 to 1.
#include "port.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parport {

class SimulatedPort final : public Port
{
public:
    enum class Op : uint8_t { ReadData, WriteData, ReadControl, WriteControl };
    struct Entry
    {
        Op op;
        uint8_t value;
        bool operator==(const Entry &) const = default;
    };

    explicit SimulatedPort(uint8_t control = 0x0F) : m_control(control) {}

    std::optional<uint8_t> readData() override;
    bool writeData(uint8_t value) override;
    std::optional<uint8_t> readControl() override;
    bool writeControl(uint8_t value) override;

    // Benchmarks switch recording off and only count.
    void setRecording(bool on) { m_recording = on; }
    const std::vector<Entry> &log() const { return m_log; }
    void clearLog();
    std::size_t count() const { return m_count; }

    uint8_t data() const { return m_data; }
    uint8_t control() const { return m_control; }
    uint8_t latch(int bank) const { return m_latches[std::size_t(bank)]; }
    // Sets the data lines or a latch as something else left them: not recorded.
    void setData(uint8_t value) { m_data = value; }
    void setLatch(int bank, uint8_t value) { m_latches[std::size_t(bank)] = value; }

private:
    void record(Entry entry);

    uint8_t m_data = 0;
    uint8_t m_control;
    std::array<uint8_t, 4> m_latches{};
    std::vector<Entry> m_log;
    std::size_t m_count = 0;
    bool m_recording = true;
};

} // namespace parport
