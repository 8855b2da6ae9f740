// SPDX-License-Identifier: GPL-3.0-or-later
#include "direct_port.h"

#include "direct_io_rule.h"

#include <cerrno>

#if defined(__linux__) && (defined(__i386__) || defined(__x86_64__))
// Reaches the registers with inb and outb after ioperm has opened three addresses to the process,
// and gives them back in the destructor. ioperm works on the calling thread, so a thread that was
// already running when open was called has no access and would fault. In builds without this macro
// open fails for every base, and the remaining methods are there only to complete the class.
#define PARPORT_DIRECT_IO 1
#include <sys/io.h>
#endif

namespace parport {
namespace {

// Data, status and control registers.
constexpr unsigned long portSpan = 3;
// Control bit 5 turns the data lines round.
constexpr uint8_t reverseBit = 0x20;

std::unique_ptr<DirectPort> fail(Failure *failure, int err, const char *step)
{
    // A caller that does not want the reason may pass null.
    if (failure)
        *failure = {err, step};
    return nullptr;
}

} // namespace

#ifdef PARPORT_DIRECT_IO

std::unique_ptr<DirectPort> DirectPort::open(uint16_t base, DataLines lines, Failure *failure)
{
    if (!isPlausibleDirectBase(base))
        return fail(failure, EINVAL, "address");
    if (::ioperm(base, portSpan, 1) != 0)
        return fail(failure, errno, "ioperm");
    // The constructor is private, so std::make_unique cannot be used. From here on the destructor
    // returns the permission.
    std::unique_ptr<DirectPort> port(new DirectPort(base, lines));
    if (lines == DataLines::Output) {
        // Only bit 5 changes and the other bits go back as read: 2Ch becomes 0Ch, while a register
        // already at 0Ch is not written at all.
        const uint8_t control = ::inb(uint16_t(base + 2));
        if (control & reverseBit)
            ::outb(uint8_t(control & ~reverseBit), uint16_t(base + 2));
    }
    return port;
}

DirectPort::~DirectPort()
{
    ::ioperm(m_base, portSpan, 0);
}

std::optional<uint8_t> DirectPort::readData()
{
    return ::inb(m_base);
}

bool DirectPort::writeData(uint8_t value)
{
    ::outb(value, m_base);
    // A port instruction reports no result, so true means only that it was carried out.
    return true;
}

std::optional<uint8_t> DirectPort::readControl()
{
    return ::inb(uint16_t(m_base + 2));
}

bool DirectPort::writeControl(uint8_t value)
{
    // Keeps the data lines as outputs whatever the caller passes: 2Fh goes out as 0Fh. With
    // AsFound bit 5 passes through unchanged.
    if (m_lines == DataLines::Output)
        value = uint8_t(value & ~reverseBit);
    ::outb(value, uint16_t(m_base + 2));
    return true;
}

#else

std::unique_ptr<DirectPort> DirectPort::open(uint16_t base, DataLines, Failure *failure)
{
    // The address is checked here too, so a bad base gives EINVAL on every platform and ENOSYS is
    // left for plausible ones.
    if (!isPlausibleDirectBase(base))
        return fail(failure, EINVAL, "address");
    return fail(failure, ENOSYS, "ioperm");
}

DirectPort::~DirectPort() = default;
std::optional<uint8_t> DirectPort::readData()
{
    return std::nullopt;
}
bool DirectPort::writeData(uint8_t)
{
    return false;
}
std::optional<uint8_t> DirectPort::readControl()
{
    return std::nullopt;
}
bool DirectPort::writeControl(uint8_t)
{
    return false;
}

#endif

} // namespace parport
