// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_frame.h"

#include "busy_wait.h"

namespace brxparport {

// Turns the kept channel bits into register writes. setChannel fills m_banks, flush sends the
// banks that differ from m_written, and m_fresh forces a full write when the port's contents are
// unknown. Marlex banks share the data lines, so each is written and then clocked by its own
// control bit.
RigFrame::RigFrame(RigMode mode, uint32_t pulseLoops) : m_mode(mode), m_pulseLoops(pulseLoops) {}

void RigFrame::setMode(RigMode mode)
{
    if (mode != m_mode)
        m_fresh = true;
    m_mode = mode;
}

namespace {

// Every latch clock: control bits 0 to 3.
constexpr uint8_t allClocks = 0x0F;

uint8_t readControl(parport::Port &port)
{
    return port.readControl().value_or(0);
}

} // namespace

void pulseControlBits(parport::Port &port, uint8_t mask, uint32_t loops)
{
    // For bank 2 the mask is 0x04: with control at 0x0F, this writes 0x0B and the end of the pulse
    // restores 0x0F.
    port.writeControl(uint8_t(readControl(port) & ~mask));
    parport::busyWait(loops);
    port.writeControl(uint8_t(readControl(port) | mask));
}

void pulseControlBit(parport::Port &port, int bit, uint32_t loops)
{
    pulseControlBits(port, uint8_t(1u << bit), loops);
}

void RigFrame::latch(parport::Port &port, int bank, uint8_t value)
{
    // The data must be on the lines before the pulse, because the latch takes it as the clock bit
    // rises.
    port.writeData(value);
    pulseControlBit(port, bank, m_pulseLoops);
    m_written[std::size_t(bank)] = value;
}

void RigFrame::flush(parport::Port &port)
{
    if (m_mode == RigMode::Triac) {
        if (m_fresh || m_banks[0] != m_written[0]) {
            port.writeData(m_banks[0]);
            m_written[0] = m_banks[0];
        }
    } else {
        for (int b = 0; b < kBanks; ++b) {
            if (m_fresh || m_banks[std::size_t(b)] != m_written[std::size_t(b)])
                latch(port, b, m_banks[std::size_t(b)]);
        }
    }
    m_fresh = false;
}

void RigFrame::prepare(parport::Port &port)
{
    if (m_mode != RigMode::Marlex)
        return;
    const uint8_t control = readControl(port);
    // Clocks already at rest are left alone.
    if ((control & allClocks) != allClocks)
        port.writeControl(uint8_t(control | allClocks));
    port.writeData(0);
    pulseControlBits(port, allClocks, m_pulseLoops);
    m_written.fill(0);
}

void RigFrame::switchOff(parport::Port &port)
{
    // Cleared so that a later flush cannot relight old channels.
    m_banks.fill(0);
    if (m_mode == RigMode::Triac) {
        port.writeData(0);
        m_written[0] = 0;
    } else {
        for (int b = 0; b < kBanks; ++b)
            latch(port, b, 0); // leaves the data register at 0 as well
    }
    m_fresh = false;
}

} // namespace brxparport
