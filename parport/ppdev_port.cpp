// SPDX-License-Identifier: GPL-3.0-or-later
#include "ppdev_port.h"

#include <cerrno>

#ifdef __linux__
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace parport {

#ifdef __linux__

namespace {

// Drives the port by ioctl calls on one file descriptor, which the object owns from open until its
// destructor. claim has to succeed before the register methods, because ppdev refuses register
// access on an unclaimed port. m_claimed records that hold for the destructor and for repeated
// claims. A failed claim leaves its errno and step in m_failure, whereas the register methods
// report failure only by their return value. Outside Linux open always fails with ENOSYS.
constexpr unsigned char controlWriteMask =
    PARPORT_CONTROL_STROBE | PARPORT_CONTROL_AUTOFD | PARPORT_CONTROL_INIT | PARPORT_CONTROL_SELECT;

} // namespace

std::unique_ptr<PpdevPort> PpdevPort::open(const std::filesystem::path &device, DataLines lines, Failure *failure)
{
    // O_CLOEXEC keeps the descriptor out of programs this process starts, which could otherwise
    // hold the device open after the destructor has closed it here.
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (failure)
            *failure = {errno, "open"};
        return nullptr;
    }
    return std::unique_ptr<PpdevPort>(new PpdevPort(fd, lines));
}

PpdevPort::~PpdevPort()
{
    // The release needs the descriptor, so it comes before the close.
    if (m_claimed)
        ::ioctl(m_fd, PPRELEASE);
    ::close(m_fd);
}

bool PpdevPort::request(unsigned long code, const char *step)
{
    if (::ioctl(m_fd, code) == 0)
        return true;
    // errno is saved at once, before another call can change it.
    m_failure = {errno, step};
    return false;
}

bool PpdevPort::claim()
{
    if (m_claimed)
        return true;
    // Exclusive: nothing else (the printer driver) may write between our pulses.
    if (!request(PPEXCL, "PPEXCL") || !request(PPCLAIM, "PPCLAIM"))
        return false;
    if (m_lines == DataLines::Output) {
        // For PPDATADIR zero means forward, the lines as outputs; nonzero means reverse.
        int reverse = 0;
        if (::ioctl(m_fd, PPDATADIR, &reverse) != 0) {
            // The errno is stored before PPRELEASE, which may overwrite it. The release has to
            // happen here: m_claimed is still false, so the destructor would not do it.
            m_failure = {errno, "PPDATADIR"};
            ::ioctl(m_fd, PPRELEASE);
            return false;
        }
    }
    // Set only after every step has succeeded, so a failed claim can be tried again.
    m_claimed = true;
    return true;
}

std::optional<uint8_t> PpdevPort::readData()
{
    unsigned char value = 0;
    if (::ioctl(m_fd, PPRDATA, &value) != 0)
        return std::nullopt;
    return value;
}

bool PpdevPort::writeData(uint8_t value)
{
    unsigned char byte = value;
    return ::ioctl(m_fd, PPWDATA, &byte) == 0;
}

std::optional<uint8_t> PpdevPort::readControl()
{
    unsigned char value = 0;
    if (::ioctl(m_fd, PPRCONTROL, &value) != 0)
        return std::nullopt;
    return value;
}

bool PpdevPort::writeControl(uint8_t value)
{
    // Drops bits 4-7: 2Ch is sent as 0Ch.
    unsigned char byte = value & controlWriteMask;
    return ::ioctl(m_fd, PPWCONTROL, &byte) == 0;
}

#else

std::unique_ptr<PpdevPort> PpdevPort::open(const std::filesystem::path &, DataLines, Failure *failure)
{
    if (failure)
        *failure = {ENOSYS, "open"};
    return nullptr;
}

PpdevPort::~PpdevPort() = default;
bool PpdevPort::request(unsigned long, const char *)
{
    return false;
}
bool PpdevPort::claim()
{
    return false;
}
std::optional<uint8_t> PpdevPort::readData()
{
    return std::nullopt;
}
bool PpdevPort::writeData(uint8_t)
{
    return false;
}
std::optional<uint8_t> PpdevPort::readControl()
{
    return std::nullopt;
}
bool PpdevPort::writeControl(uint8_t)
{
    return false;
}

#endif

} // namespace parport
