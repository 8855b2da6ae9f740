// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's whole life, from BRX_init to BRX_done, without the C entry
// points: settings, the port and the frame logic. Tests drive it with a
// simulated port.
#include "port_opener.h"
#include "rig_frame.h"
#include "settings.h"

#include <QString>

#include <memory>

namespace brxparport {

class ParportPlugin
{
public:
    explicit ParportPlugin(PortBackends backends);
    ~ParportPlugin(); // switches off and releases when BRX_done never came

    // Reads the settings from settingsPath (kept for apply) and opens the port;
    // the first frame writes everything.
    void init(const QString &settingsPath);
    // One BRX_datain call. Does nothing to the hardware while no port is open.
    void datain(int32_t channel, uint8_t value)
    {
        if (m_frame.setChannel(channel, value) && m_port)
            m_frame.flush(*m_port);
    }
    // Every output off, then the port released. Safe to call twice.
    void done();

    // Saves the settings and applies them at once: a new port or rig mode
    // switches the old one off and opens afresh. False when the file could not
    // be written (the settings still apply for this run); *error says why.
    bool apply(const Settings &settings, QString *error);

    const Settings &settings() const { return m_settings; }
    bool isOpen() const { return m_port != nullptr; }
    const QString &portStatus() const { return m_status; }
    const QString &settingsPath() const { return m_settingsPath; }

private:
    void openPort();
    void closePort();

    QString m_settingsPath;
    PortBackends m_backends;
    Settings m_settings;
    RigFrame m_frame;
    std::unique_ptr<parport::Port> m_port;
    QString m_status = QStringLiteral("Not started.");
};

} // namespace brxparport
