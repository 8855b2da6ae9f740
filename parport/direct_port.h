// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A port by direct I/O instructions (x86 Linux, ioperm): for ports the kernel
// does not drive, such as PCIe cards at addresses like D000h. Needs root or
// CAP_SYS_RAWIO. Ask directIoRule first: this class only refuses a base that
// cannot be a parallel port's.
#include "port.h"

#include <cstdint>
#include <memory>

namespace parport {

class DirectPort final : public Port
{
public:
    // Asks for base to base + 2. Null on failure: EINVAL for a base that fails
    // isPlausibleDirectBase, ENOSYS where the platform has no direct I/O, else
    // the errno of ioperm. With DataLines::Output the data lines are turned to
    // outputs at once: a port left in reverse mode would drive nothing.
    static std::unique_ptr<DirectPort> open(uint16_t base, DataLines lines, Failure *failure);
    ~DirectPort() override; // gives the permission back

    uint16_t base() const { return m_base; }

    std::optional<uint8_t> readData() override;
    bool writeData(uint8_t value) override;
    std::optional<uint8_t> readControl() override;
    bool writeControl(uint8_t value) override;

private:
    DirectPort(uint16_t base, DataLines lines) : m_base(base), m_lines(lines) {}

    uint16_t m_base;
    DataLines m_lines;
};

} // namespace parport
