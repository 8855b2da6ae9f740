#pragma once
// Turns the user's port text into an open port: ppdev first, direct I/O for a
// base address no ppdev device serves. Whatever happens is put into words for
// the Configure dialog, because a tick has nobody to tell.
#include "port_io.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace parport {

struct OpenAttempt {
    std::unique_ptr<PortIo> port;
    int err = 0;          // errno when port is null
    const char *step = ""; // ppdev: the call that failed
};

// The seams to the system; tests put fakes here.
struct PortBackends {
    QString procRoot = QStringLiteral("/proc/sys/dev/parport");
    QString devRoot = QStringLiteral("/dev");
    std::function<OpenAttempt(const QString &device)> openPpdev;
    std::function<OpenAttempt(uint16_t base)> openDirect;
    std::function<bool(const QString &path)> exists;

    static PortBackends system();
};

struct OpenResult {
    std::unique_ptr<PortIo> port; // null: nothing could be opened
    QString status;               // one or more sentences for the user
};

OpenResult openPort(const QString &portText, const PortBackends &backends);

} // namespace parport
