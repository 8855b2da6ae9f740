#pragma once
// The three register operations a rig needs, behind one small interface so the
// frame logic never knows whether it talks to ppdev, to the I/O ports directly
// or to a recording fake.
#include <cstdint>

namespace parport {

class PortIo {
public:
    virtual ~PortIo() = default;
    // Data register (base + 0): pins 2-9.
    virtual void writeData(uint8_t value) = 0;
    // Control register (base + 2): bits 0-3 drive pins 1, 14, 16 and 17.
    virtual uint8_t readControl() = 0;
    virtual void writeControl(uint8_t value) = 0;
};

} // namespace parport
