// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace pinscope {

// One way of reaching PC I/O port registers. A backend answers only for the
// addresses it knows a register behind; for any other address it reads nothing
// and writes nothing, so the caller can fall back to its silent default.
class PortBackend
{
public:
    virtual ~PortBackend() = default;

    virtual std::optional<quint8> read(quint16 address) = 0;
    // Returns false when no register at this address was written.
    virtual bool write(quint16 address, quint8 value) = 0;
};

} // namespace pinscope
