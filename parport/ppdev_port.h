// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A port through the kernel's ppdev driver (/dev/parportN): needs no root,
// only membership of the group that owns the device (lp on Debian).
#include "port.h"

#include <filesystem>
#include <memory>

namespace parport {

class PpdevPort final : public Port
{
public:
    // Opens the device node; nothing is asked of the port yet. Null on
    // failure, with the errno and the step "open" in *failure.
    static std::unique_ptr<PpdevPort> open(const std::filesystem::path &device, DataLines lines, Failure *failure);
    ~PpdevPort() override; // releases a claim and closes

    // Takes the port for this process alone: exclusive (PPEXCL, which the
    // kernel honours only before the first claim), then PPCLAIM, and with
    // DataLines::Output the data lines as outputs (PPDATADIR). The kernel sets
    // control bits 0-3 to 0Ch when it hands the port over. On failure
    // failure() names the step; a claimed port answers true at once.
    bool claim() override;
    const Failure &failure() const { return m_failure; }

    std::optional<uint8_t> readData() override;
    bool writeData(uint8_t value) override;
    // ppdev answers from its copy of the control register, bits 0-3 only: while
    // the port is claimed that is what the port holds, bits 4-7 read as 0.
    std::optional<uint8_t> readControl() override;
    // Written as given (ppdev does not undo the port's inversion of pins 1, 14
    // and 17), bits 0-3 only: bit 5 would make the kernel turn the data lines
    // round instead.
    bool writeControl(uint8_t value) override;

private:
    PpdevPort(int fd, DataLines lines) : m_fd(fd), m_lines(lines) {}
    bool request(unsigned long code, const char *step);

    int m_fd;
    DataLines m_lines;
    bool m_claimed = false;
    Failure m_failure;
};

} // namespace parport
