#include "direct_port.h"

#include <cerrno>

#if defined(__linux__) && (defined(__i386__) || defined(__x86_64__))
#define PARPORT_DIRECT_IO 1
#include <sys/io.h>
#endif

namespace parport {

#ifdef PARPORT_DIRECT_IO

std::unique_ptr<DirectPort> DirectPort::open(uint16_t base, int *err)
{
    if (::ioperm(base, 3, 1) != 0) {
        *err = errno;
        return nullptr;
    }
    // Data lines as outputs: a port left in reverse mode would drive nothing.
    const uint8_t control = ::inb(uint16_t(base + 2));
    if (control & 0x20)
        ::outb(uint8_t(control & ~0x20), uint16_t(base + 2));
    return std::unique_ptr<DirectPort>(new DirectPort(base));
}

DirectPort::~DirectPort()
{
    ::ioperm(base_, 3, 0);
}

void DirectPort::writeData(uint8_t value)
{
    ::outb(value, base_);
}

uint8_t DirectPort::readControl()
{
    return ::inb(uint16_t(base_ + 2));
}

void DirectPort::writeControl(uint8_t value)
{
    // Keep bit 5 clear so the data lines stay outputs.
    ::outb(uint8_t(value & ~0x20), uint16_t(base_ + 2));
}

#else

std::unique_ptr<DirectPort> DirectPort::open(uint16_t, int *err)
{
    *err = ENOSYS;
    return nullptr;
}
DirectPort::~DirectPort() = default;
void DirectPort::writeData(uint8_t) {}
uint8_t DirectPort::readControl() { return 0; }
void DirectPort::writeControl(uint8_t) {}

#endif

} // namespace parport
