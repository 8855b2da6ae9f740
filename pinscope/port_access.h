// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "port_backend.h"

#include <functional>
#include <memory>
#include <vector>

namespace pinscope {

// The port-access component of the diagnostic window: byte reads and writes at
// I/O addresses through the first backend that opens. It never raises and never
// shows anything; while it is not open reads give 0 and writes do nothing.
class PortAccess
{
public:
    enum class Error { None, NoBackend, NotOpen, NoRegister };
    // Why no way reached a port, as far as the machine tells.
    enum class Absence {
        Unknown,
        NoPort,   // the kernel lists no parallel port and no port device exists
        NoDriver, // a port is listed but its device is missing: ppdev is not loaded
        NoAccess, // the device is there but would not open: no permission
    };

    // Returns a backend, or null when this way of reaching the port is unavailable.
    using BackendOpener = std::function<std::unique_ptr<PortBackend>()>;
    // Asked once every opener has failed.
    using AbsenceProbe = std::function<Absence()>;

    explicit PortAccess(std::vector<BackendOpener> openers, AbsenceProbe probe = {});
    ~PortAccess();
    PortAccess(const PortAccess &) = delete;
    PortAccess &operator=(const PortAccess &) = delete;

    bool open();
    bool opened() const { return m_backend != nullptr; }
    void close();

    quint8 readByte(quint16 address);
    void writeByte(quint16 address, quint8 value);

    // How the last access went; the window tells the user when it failed.
    Error lastError() const { return m_lastError; }
    // Why the last open() found no way to a port; Unknown after one that
    // succeeded or without a probe.
    Absence absence() const { return m_absence; }

private:
    std::vector<BackendOpener> m_openers;
    AbsenceProbe m_probe;
    Absence m_absence = Absence::Unknown;
    std::unique_ptr<PortBackend> m_backend;
    Error m_lastError = Error::None;
};

} // namespace pinscope
