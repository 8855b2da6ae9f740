// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_port.h"

namespace parport {

// Keeps the registers as plain members, so no operation can fail. Every read and write passes
// through record, which counts it and, while recording is on, logs it. Latches change as a side
// effect of writeControl, which is why data must be written before the clocking edge.
std::optional<uint8_t> SimulatedPort::readData()
{
    record({Op::ReadData, m_data});
    return m_data;
}

bool SimulatedPort::writeData(uint8_t value)
{
    m_data = value;
    record({Op::WriteData, value});
    return true;
}

std::optional<uint8_t> SimulatedPort::readControl()
{
    record({Op::ReadControl, m_control});
    return m_control;
}

bool SimulatedPort::writeControl(uint8_t value)
{
    for (std::size_t bank = 0; bank < m_latches.size(); ++bank) {
        const uint8_t clock = uint8_t(1u << bank);
        // Compares the old control value with the new one: 0Eh to 0Fh loads latch 0 alone, and
        // writing 0Fh again loads nothing. m_control is therefore replaced only after the loop.
        if (!(m_control & clock) && (value & clock))
            m_latches[bank] = m_data;
    }
    m_control = value;
    record({Op::WriteControl, value});
    return true;
}

void SimulatedPort::clearLog()
{
    m_log.clear();
    m_count = 0;
}

void SimulatedPort::record(Entry entry)
{
    // Counted even with recording off, so count() can exceed the log's size.
    ++m_count;
    if (m_recording)
        m_log.push_back(entry);
}

} // namespace parport
