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

    // Returns a backend, or null when this way of reaching the port is unavailable.
    using BackendOpener = std::function<std::unique_ptr<PortBackend>()>;

    explicit PortAccess(std::vector<BackendOpener> openers);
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

private:
    std::vector<BackendOpener> m_openers;
    std::unique_ptr<PortBackend> m_backend;
    Error m_lastError = Error::None;
};

} // namespace pinscope
