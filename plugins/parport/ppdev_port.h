#pragma once
// The port through the kernel's ppdev driver (/dev/parportN): needs no root,
// only membership of the group that owns the device (lp on Debian).
#include "port_io.h"

#include <memory>
#include <string>

namespace parport {

class PpdevPort final : public PortIo {
public:
    // Opens the device, asks for exclusive use (PPEXCL) and claims the port
    // (PPCLAIM), data lines driving. Null on failure, the errno in *err and
    // the step that failed in *step.
    static std::unique_ptr<PpdevPort> open(const std::string &path, int *err, const char **step);
    ~PpdevPort() override; // PPRELEASE and close

    void writeData(uint8_t value) override;
    // ppdev hands back its copy of the register as last written, bits 0-3.
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;

private:
    explicit PpdevPort(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace parport
