// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_opener.h"

#include "direct_io_rule.h"
#include "direct_port.h"
#include "kernel_ports.h"
#include "port_address.h"
#include "ppdev_port.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace brxparport {
namespace {

// Opens the port that the user's text names and words the outcome for the dialog. openPort parses
// the text and passes a device path to openDevice, or a base address to openBase. openBase first
// looks for the address among the kernel's ports: a match goes through openDevice, and otherwise
// direct I/O is tried if the address rule allows it. The system is reached through PortBackends,
// and each path returns an OpenResult whose port is null on failure and whose status says why.
QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// What to do about a ppdev failure, by errno.
QString ppdevAdvice(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Add your user to the group that owns the device "
                              "(sudo usermod -aG lp $USER), then log in again.");
    case ENOENT:
    case ENODEV:
        return QStringLiteral("Check the port number, and load the ppdev module "
                              "(sudo modprobe ppdev).");
    case ENXIO:
        return QStringLiteral("Another driver or program holds the port: unload the printer "
                              "driver (sudo rmmod lp) or close the other program (pinscope).");
    case EBUSY:
        return QStringLiteral("Another program is using the port; close it.");
    case ENOTTY:
    case EINVAL:
        return QStringLiteral("That file is not a parallel port device.");
    default:
        // An empty text means no advice is known; ppdevFailure then ends after the error itself.
        return QString();
    }
}

std::filesystem::path toPath(const QString &path)
{
    // encodeName gives the bytes Qt itself would use for the file name, so both name the same
    // file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString ppdevFailure(const QString &device, const parport::Failure &f)
{
    // With step "open" and ENOENT on /dev/parport0 this begins "Could not open /dev/parport0
    // (open: ", followed by the system's error text and then the advice to load ppdev.
    QString s =
        QStringLiteral("Could not open %1 (%2: %3).").arg(device, QString::fromLatin1(f.step), errorText(f.err));
    const QString advice = ppdevAdvice(f.err);
    if (!advice.isEmpty())
        s += QLatin1Char(' ') + advice;
    return s;
}

OpenResult openDevice(const QString &device, const PortBackends &b)
{
    OpenAttempt a = b.openPpdev(device);
    if (a.port)
        return {std::move(a.port), QStringLiteral("%1 is open (ppdev).").arg(device)};
    return {nullptr, ppdevFailure(device, a.failure)};
}

OpenResult openBase(uint16_t base, const PortBackends &b)
{
    const QString where = formatBase(base);
    const std::vector<parport::KernelPort> kernelPorts = parport::listKernelPorts(toPath(b.procRoot));
    // Once the kernel lists the base, every branch in this block returns, so a failure there never
    // falls through to direct I/O.
    if (const auto known = parport::findKernelPort(kernelPorts, base)) {
        // The device follows the kernel's port number, not the address: if 378h is listed as
        // number 0 and devRoot is /dev, this gives /dev/parport0.
        const QString device = b.devRoot + QStringLiteral("/parport") + QString::number(known->number);
        // Tested before opening, so that a missing device node gets a message saying the kernel
        // does know the port.
        if (!b.exists(device))
            return {nullptr,
                    QStringLiteral("The kernel knows a port at %1 but there is no %2: the "
                                   "ppdev module must be loaded (sudo modprobe ppdev). "
                                   "Direct I/O is never used on a port the kernel drives.")
                        .arg(where, device)};
        OpenResult r = openDevice(device, b);
        // Only success is reworded, to show the address the user typed as well; a failure keeps
        // openDevice's text with its advice.
        if (r.port)
            r.status = QStringLiteral("%1 at %2 is open (ppdev).").arg(device, where);
        return r;
    }
    const QString why = QStringLiteral("No ppdev device serves %1.").arg(where);
    // Checked before openDirect, so a refused address is never touched. The list read above is
    // passed on, so both decisions rest on the same view of the kernel's ports.
    if (parport::directIoRule(base, kernelPorts) != parport::DirectIo::Allowed)
        return {nullptr,
                why
                    + QStringLiteral(" %1 is no parallel port address (ports start on a "
                                     "multiple of 4 from 100h up), so direct I/O was "
                                     "not tried.")
                          .arg(where)};
    OpenAttempt a = b.openDirect(base);
    if (a.port)
        return {std::move(a.port), QStringLiteral("%1 is open (direct I/O).").arg(where)};
    const int err = a.failure.err;
    QString s = why + QStringLiteral(" Direct I/O at %1 failed too (%2)").arg(where, errorText(err));
    // Each branch finishes the sentence begun above, which is why the last one adds just the full
    // stop.
    if (err == EPERM || err == EACCES)
        s += QStringLiteral(": it needs root. Prefer ppdev: load the module (sudo modprobe ppdev) "
                            "and join the lp group.");
    else if (err == ENOSYS)
        s += QStringLiteral(": this platform has none. Use a ppdev device.");
    else
        s += QLatin1Char('.');
    return {nullptr, s};
}

} // namespace

PortBackends PortBackends::system()
{
    PortBackends b;
    b.openPpdev = [](const QString &device) {
        OpenAttempt a;
        auto port = parport::PpdevPort::open(toPath(device), parport::DataLines::Output, &a.failure);
        // Opening and claiming are separate steps. If the claim fails, its failure is copied and
        // the port is destroyed as the lambda returns, so a.port stays null. If opening failed,
        // the null pointer is moved on and a.failure holds what open reported.
        if (port && !port->claim())
            a.failure = port->failure();
        else
            a.port = std::move(port);
        return a;
    };
    b.openDirect = [](uint16_t base) {
        OpenAttempt a;
        a.port = parport::DirectPort::open(base, parport::DataLines::Output, &a.failure);
        return a;
    };
    b.exists = [](const QString &path) { return QFileInfo::exists(path); };
    return b;
}

OpenResult openPort(const QString &portText, const PortBackends &backends)
{
    const PortAddress address = parsePortAddress(portText);
    switch (address.kind) {
    case PortAddress::Kind::Device:
        return openDevice(address.device, backends);
    case PortAddress::Kind::Base:
        return openBase(address.base, backends);
    case PortAddress::Kind::Invalid:
        break;
    }
    // Quotes the text as it was passed in, before trimming, and no backend has been called by this
    // point.
    return {nullptr,
            QStringLiteral("\"%1\" is neither a device (/dev/parport0) nor a base "
                           "address in hex (378h, D000h).")
                .arg(portText)};
}

} // namespace brxparport
