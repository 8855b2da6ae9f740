#include "rig_frame.h"

#include "busy_wait.h"

namespace parport {

RigFrame::RigFrame(RigMode mode, uint32_t pulseLoops)
    : mode_(mode), pulseLoops_(pulseLoops)
{
}

void RigFrame::setMode(RigMode mode)
{
    if (mode != mode_)
        fresh_ = true;
    mode_ = mode;
}

void pulseControlBit(PortIo &port, int bit, uint32_t loops)
{
    const uint8_t mask = uint8_t(1u << bit);
    port.writeControl(uint8_t(port.readControl() & ~mask));
    busyWait(loops);
    port.writeControl(uint8_t(port.readControl() | mask));
}

void RigFrame::latch(PortIo &port, int bank, uint8_t value)
{
    port.writeData(value);
    pulseControlBit(port, bank, pulseLoops_);
    written_[std::size_t(bank)] = value;
}

void RigFrame::flush(PortIo &port)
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

void RigFrame::prepare(PortIo &port)
{
    if (mode_ != RigMode::Marlex)
        return;
    const uint8_t control = port.readControl();
    if ((control & 0x0F) != 0x0F)
        port.writeControl(uint8_t(control | 0x0F));
}

void RigFrame::switchOff(PortIo &port)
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

} // namespace parport
