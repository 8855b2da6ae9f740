// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_frame.h"

#include "busy_wait.h"

namespace brxparport {

RigFrame::RigFrame(RigMode mode, uint32_t pulseLoops) : mode_(mode), pulseLoops_(pulseLoops) {}

void RigFrame::setMode(RigMode mode)
{
    if (mode != mode_)
        fresh_ = true;
    mode_ = mode;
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
    port.writeData(value);
    pulseControlBit(port, bank, pulseLoops_);
    written_[std::size_t(bank)] = value;
}

void RigFrame::flush(parport::Port &port)
{
    if (mode_ == RigMode::Triac) {
        if (fresh_ || banks_[0] != written_[0]) {
            port.writeData(banks_[0]);
            written_[0] = banks_[0];
        }
    } else {
        for (int b = 0; b < kBanks; ++b) {
            if (fresh_ || banks_[std::size_t(b)] != written_[std::size_t(b)])
                latch(port, b, banks_[std::size_t(b)]);
        }
    }
    fresh_ = false;
}

void RigFrame::prepare(parport::Port &port)
{
    if (mode_ != RigMode::Marlex)
        return;
    const uint8_t control = readControl(port);
    if ((control & allClocks) != allClocks)
        port.writeControl(uint8_t(control | allClocks));
    port.writeData(0);
    pulseControlBits(port, allClocks, pulseLoops_);
    written_.fill(0);
}

void RigFrame::switchOff(parport::Port &port)
{
    banks_.fill(0);
    if (mode_ == RigMode::Triac) {
        port.writeData(0);
        written_[0] = 0;
    } else {
        for (int b = 0; b < kBanks; ++b)
            latch(port, b, 0); // leaves the data register at 0 as well
    }
    fresh_ = false;
}

} // namespace brxparport
