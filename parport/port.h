// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One parallel port's two registers that the programs use: data (base + 0,
// pins 2-9) and control (base + 2, pins 1, 14, 16 and 17). The status
// register is never touched.
#include <cstdint>
#include <optional>

namespace parport {

// What the data lines do once the port is taken.
enum class DataLines : uint8_t {
    AsFound, // leave the direction as it is: a diagnostic tool writes nothing unasked
    Output,  // drive them: control bit 5 is cleared and never written again
};

// Why opening or taking a port failed: the errno and the call that failed.
struct Failure
{
    int err = 0;
    const char *step = "";
};

class Port
{
public:
    virtual ~Port() = default;

    // Takes the port for this process before its first register access. A
    // port that needs no taking is always taken.
    virtual bool claim() { return true; }

    // Nothing, or false, when the register could not be reached.
    virtual std::optional<uint8_t> readData() = 0;
    virtual bool writeData(uint8_t value) = 0;
    virtual std::optional<uint8_t> readControl() = 0;
    virtual bool writeControl(uint8_t value) = 0;
};

} // namespace parport
