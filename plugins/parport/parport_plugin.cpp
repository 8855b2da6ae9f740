// SPDX-License-Identifier: GPL-3.0-or-later
#include "parport_plugin.h"

namespace brxparport {

// Ties the saved settings, the open port and the frame logic into one life cycle. init and apply
// open a port through openPort; done, the destructor and any reopening go through closePort, which
// darkens the rig before releasing it.
ParportPlugin::ParportPlugin(PortBackends backends) : m_backends(std::move(backends)) {}

ParportPlugin::~ParportPlugin()
{
    closePort();
}

void ParportPlugin::init(const QString &settingsPath)
{
    // Must precede the new frame: switching off needs the mode the old port was driven in.
    closePort();
    m_settingsPath = settingsPath;
    m_settings = loadSettings(m_settingsPath);
    m_frame = RigFrame(m_settings.mode, m_settings.pulseLoops);
    openPort();
}

void ParportPlugin::done()
{
    closePort();
    m_status = QStringLiteral("Released.");
}

bool ParportPlugin::apply(const Settings &s, QString *error)
{
    // A change of pulse length alone keeps the port open; without a port, every apply tries again.
    const bool reopen = s.port != m_settings.port || s.mode != m_settings.mode || !m_port;
    const bool saved = saveSettings(m_settingsPath, s, error);
    if (reopen)
        closePort();
    m_settings = s;
    m_frame.setPulseLoops(s.pulseLoops);
    m_frame.setMode(s.mode);
    if (reopen)
        openPort();
    return saved;
}

void ParportPlugin::openPort()
{
    OpenResult r = brxparport::openPort(m_settings.port, m_backends);
    m_port = std::move(r.port);
    m_status = r.status;
    if (m_port)
        m_frame.prepare(*m_port);
    // Whatever the new port's outputs hold, the next frame puts all of ours there.
    m_frame.invalidate();
}

void ParportPlugin::closePort()
{
    if (!m_port)
        return;
    m_frame.switchOff(*m_port);
    m_port.reset();
}

} // namespace brxparport
