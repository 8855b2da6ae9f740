#include "ppdev_port.h"

#include <cerrno>

#if defined(__linux__)
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace parport {

#if defined(__linux__)

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string &path, int *err, const char **step)
{
    const auto fail = [&](const char *what, int fd) -> std::unique_ptr<PpdevPort> {
        *err = errno;
        *step = what;
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail("open", fd);
    // Exclusive: nothing else (the printer driver) may write between our pulses.
    if (::ioctl(fd, PPEXCL) != 0)
        return fail("PPEXCL", fd);
    if (::ioctl(fd, PPCLAIM) != 0)
        return fail("PPCLAIM", fd);
    int reverse = 0; // data lines as outputs
    if (::ioctl(fd, PPDATADIR, &reverse) != 0) {
        ::ioctl(fd, PPRELEASE);
        return fail("PPDATADIR", fd);
    }
    return std::unique_ptr<PpdevPort>(new PpdevPort(fd));
}

PpdevPort::~PpdevPort()
{
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
}

// Register failures after a successful claim are silent: a tick has nobody to
// tell, and the next tick tries again.
void PpdevPort::writeData(uint8_t value)
{
    unsigned char v = value;
    ::ioctl(fd_, PPWDATA, &v);
}

uint8_t PpdevPort::readControl()
{
    unsigned char v = 0;
    ::ioctl(fd_, PPRCONTROL, &v);
    return v;
}

void PpdevPort::writeControl(uint8_t value)
{
    // Bit 5 of a control write would turn the data lines round; never send it.
    unsigned char v = value & 0x0F;
    ::ioctl(fd_, PPWCONTROL, &v);
}

#else

std::unique_ptr<PpdevPort> PpdevPort::open(const std::string &, int *err, const char **step)
{
    *err = ENOSYS;
    *step = "open";
    return nullptr;
}
PpdevPort::~PpdevPort() = default;
void PpdevPort::writeData(uint8_t) {}
uint8_t PpdevPort::readControl() { return 0; }
void PpdevPort::writeControl(uint8_t) {}

#endif

} // namespace parport
