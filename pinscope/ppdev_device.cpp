#include "parport_device.h"

#ifdef __linux__

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Control bits that PPWCONTROL passes to the port. Bit 5 would make the kernel
// turn the data lines around instead, so it never reaches the request.
constexpr unsigned char controlWriteMask =
    PARPORT_CONTROL_STROBE | PARPORT_CONTROL_AUTOFD | PARPORT_CONTROL_INIT | PARPORT_CONTROL_SELECT;

class PpdevDevice final : public ParportDevice
{
public:
    explicit PpdevDevice(int fd)
        : m_fd(fd)
    {
    }

    ~PpdevDevice() override
    {
        if (m_claimed)
            ::ioctl(m_fd, PPRELEASE);
        ::close(m_fd);
    }

    bool claim() override
    {
        if (m_claimed)
            return true;
        // Exclusive first: the kernel only honours it before the first claim.
        m_claimed = request(PPEXCL) && request(PPCLAIM);
        return m_claimed;
    }

    std::optional<quint8> readData() override { return readRegister(PPRDATA); }
    bool writeData(quint8 value) override { return writeRegister(PPWDATA, value); }

    // ppdev answers from the kernel's copy of the control register, not from
    // the port, and only with bits 0 to 3. While the port is claimed that copy
    // is what the port holds, so bits 0 to 3 are the raw register bits and
    // bits 4 to 7 read as 0.
    std::optional<quint8> readControl() override { return readRegister(PPRCONTROL); }

    // ppdev writes the value as given (no software inversion of STROBE,
    // AUTOFD and SELECT), which is the raw register the tool expects.
    bool writeControl(quint8 value) override
    {
        return writeRegister(PPWCONTROL, quint8(value & controlWriteMask));
    }

private:
    bool request(unsigned long code)
    {
        return ::ioctl(m_fd, code) == 0;
    }

    std::optional<quint8> readRegister(unsigned long code)
    {
        unsigned char value = 0;
        if (::ioctl(m_fd, code, &value) != 0)
            return std::nullopt;
        return value;
    }

    bool writeRegister(unsigned long code, quint8 value)
    {
        unsigned char byte = value;
        return ::ioctl(m_fd, code, &byte) == 0;
    }

    int m_fd;
    bool m_claimed = false;
};

} // namespace

std::unique_ptr<ParportDevice> openPpdevDevice(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PpdevDevice>(fd);
}

#else

std::unique_ptr<ParportDevice> openPpdevDevice(const QString &)
{
    return nullptr;
}

#endif
