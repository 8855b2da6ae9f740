#pragma once
// The port by direct I/O instructions (x86 Linux, ioperm): for ports the
// kernel does not drive, such as PCIe cards at addresses like D000h. Needs
// root or CAP_SYS_RAWIO.
#include "port_io.h"

#include <cstdint>
#include <memory>

namespace parport {

class DirectPort final : public PortIo {
public:
    // Asks for base to base + 2. Null on failure with the errno in *err
    // (ENOSYS where the platform has no direct I/O).
    static std::unique_ptr<DirectPort> open(uint16_t base, int *err);
    ~DirectPort() override; // gives the permission back

    void writeData(uint8_t value) override;
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;

private:
    explicit DirectPort(uint16_t base) : base_(base) {}
    uint16_t base_;
};

} // namespace parport
