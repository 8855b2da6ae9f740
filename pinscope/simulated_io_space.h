// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "port_backend.h"

#include <array>
#include <memory>
#include <vector>

namespace pinscope {

// The whole I/O address space standing in for the port hardware, as the port
// component sees it: every address holds a byte (0 at first), and every read
// and write through a backend is recorded with its address.
class SimulatedIoSpace
{
public:
    struct Access
    {
        enum Kind { Read, Write };
        Kind kind;
        quint16 address;
        quint8 value;
        bool operator==(const Access &) const = default;
    };

    // Sets a register as some other program would: not recorded.
    void set(quint16 address, quint8 value) { m_registers[address] = value; }
    quint8 value(quint16 address) const { return m_registers[address]; }

    const std::vector<Access> &log() const { return m_log; }
    std::vector<Access> writes() const;
    void clearLog() { m_log.clear(); }

    // A backend reaching this register file; it must not outlive it.
    std::unique_ptr<PortBackend> connect();
    bool connected() const { return m_connections > 0; }

private:
    class Connection;

    std::array<quint8, 0x10000> m_registers{};
    std::vector<Access> m_log;
    int m_connections = 0;
};

} // namespace pinscope
