// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_access.h"

namespace pinscope {

// The openers and the probe are only stored here; nothing is opened until open() is called.
PortAccess::PortAccess(std::vector<BackendOpener> openers, AbsenceProbe probe)
    : m_openers(std::move(openers)), m_probe(std::move(probe))
{}

PortAccess::~PortAccess()
{
    close();
}

// Tries the openers in list order and keeps the first non-null backend. A call while already open
// keeps the current backend and leaves the last error and absence untouched.
bool PortAccess::open()
{
    if (opened())
        return true;
    for (const BackendOpener &openBackend : m_openers) {
        if ((m_backend = openBackend())) {
            m_lastError = Error::None;
            m_absence = Absence::Unknown;
            return true;
        }
    }
    m_lastError = Error::NoBackend;
    // Reached when every opener gave null or the list was empty.
    m_absence = m_probe ? m_probe() : Absence::Unknown;
    return false;
}

void PortAccess::close()
{
    m_backend.reset();
}

// A result of 0 may be a real register value or a failure; only lastError() tells them apart.
quint8 PortAccess::readByte(quint16 address)
{
    if (!opened()) {
        m_lastError = Error::NotOpen;
        return 0;
    }
    const std::optional<quint8> value = m_backend->read(address);
    m_lastError = value ? Error::None : Error::NoRegister;
    return value.value_or(0);
}

void PortAccess::writeByte(quint16 address, quint8 value)
{
    if (!opened()) {
        m_lastError = Error::NotOpen;
        return;
    }
    m_lastError = m_backend->write(address, value) ? Error::None : Error::NoRegister;
}

} // namespace pinscope
