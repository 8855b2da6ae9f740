// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the user's port text into an open port: ppdev for a device or a base
// the kernel knows, direct I/O for a base it does not know. Whatever happens
// is put into words for the Configure dialog, because a tick has nobody to tell.
#include "kernel_ports.h"
#include "port.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace brxparport {

struct OpenAttempt
{
    std::unique_ptr<parport::Port> port; // claimed, data lines driving; null on failure
    parport::Failure failure;            // why, when port is null
};

// The seams to the system; tests put fakes here.
struct PortBackends
{
    QString procRoot = QString::fromLatin1(parport::defaultProcRoot);
    QString devRoot = QString::fromLatin1(parport::defaultDevRoot);
    std::function<OpenAttempt(const QString &device)> openPpdev;
    std::function<OpenAttempt(uint16_t base)> openDirect;
    std::function<bool(const QString &path)> exists;

    static PortBackends system();
};

struct OpenResult
{
    std::unique_ptr<parport::Port> port; // null: nothing could be opened
    QString status;                      // one or more sentences for the user
};

OpenResult openPort(const QString &portText, const PortBackends &backends);

} // namespace brxparport
