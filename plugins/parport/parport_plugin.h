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
        if (frame_.setChannel(channel, value) && port_)
            frame_.flush(*port_);
    }
    // Every output off, then the port released. Safe to call twice.
    void done();

    // Saves the settings and applies them at once: a new port or rig mode
    // switches the old one off and opens afresh. False when the file could not
    // be written (the settings still apply for this run); *error says why.
    bool apply(const Settings &settings, QString *error);

    const Settings &settings() const { return settings_; }
    bool isOpen() const { return port_ != nullptr; }
    const QString &portStatus() const { return status_; }
    const QString &settingsPath() const { return settingsPath_; }

private:
    void openPort();
    void closePort();

    QString settingsPath_;
    PortBackends backends_;
    Settings settings_;
    RigFrame frame_;
    std::unique_ptr<parport::Port> port_;
    QString status_ = QStringLiteral("Not started.");
};

} // namespace brxparport
